/*
 * Keeps the score, clock, stages and random events of one classic run and settles it when it ends.
 * Start builds the rates from base values, decorations and VIP level and then loads the stage
 * table; Update adds to the score and takes from the clock while GameStatus is true. Reaching a
 * goal opens the next stage and adds its time, passing the last one wins, and an empty clock or a
 * fallen walker loses. EndGame stops time, shows the result screen and saves its rewards together
 * with the statistics, while BackToStart records a run left early without a screen. Both open the
 * statistics document just before WriteStatistics changes it.
 */
#include "classic_run/GameControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "classic_run/Fail.h"
#include "classic_run/ShowNum.h"
#include "classic_run/Succeed.h"
#include "classic_run/TapMarker.h"
#include "foundation/FloatingText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationManager.h"

namespace fw {
namespace {
// Run display prefixes; each is followed by a number.
const char* const kScoreLabel = "分数:";
const char* const kRateLabel = "每秒得分:";
const char* const kSpeedLabel = "移速:";
const char* const kGoalLabel = "目标:";
const char* const kCountdownLabel = "倒计时:";
const char* const kStageLabel = "阶段 ";
const char* const kBonusTimePrefix = "+";
const char* const kBonusTimeSuffix = "s";

const char* const kStatDocument = "BasicStat";
const char* const kStartScene = "StartGameScene";
const char* const kStageTable = "Data/GoalStat";
const char* const kFailTemplate = "Prefabs/Fail";
const char* const kSucceedTemplate = "Prefabs/Succeed";
const char* const kTapCircleTemplate = "Prefabs/TapCircle";
const char* const kTextTemplate = "Prefabs/Text";
const char* const kPauseKey = "a";

// Decoration types count from 1 and index both DM->Choose and MyD.
constexpr int kHeroType = 1, kFootPrintType = 2, kMapType = 3, kTapCircleType = 4;
constexpr float kVipRateFactor = 2.5f;   // VIP level 1 and up
constexpr float kVipExpBonus = 1;        // VIP level 2 and up
constexpr float kDrawInterval = 1;       // seconds between event draws
constexpr float kFallHeight = -2;        // the walker's height at which it has fallen

constexpr float kEventFontSize = 150;
constexpr float kEventTextOffset = -1200;
constexpr double kEventTextLife = 2;
constexpr float kStageFontSize = 220;
constexpr float kStageTextOffset = -500;
constexpr float kBonusTimeFontSize = 200;
constexpr float kBonusTimeOffset = -675;
constexpr double kStageTextLife = 3;

constexpr int kNoDecimals = 1, kOneDecimal = 10, kTwoDecimals = 100;  // ShowNum precision
}  // namespace

// ---- First frame

void GameControl::Start() {
    // KeepText takes a set GR as the sign that the run has started, and the result screen is later
    // handed this same object.
    GR = std::make_shared<GameResult>();
    GoalStage = 1;
    Score = 0;
    RedNum = 0;

    if (!Failpre) Failpre = Resources::LoadTemplate(kFailTemplate);
    if (!Succeedpre) Succeedpre = Resources::LoadTemplate(kSucceedTemplate);
    if (!TapCircle) TapCircle = Resources::LoadTemplate(kTapCircleTemplate);
    if (!Textpre) Textpre = Resources::LoadTemplate(kTextTemplate);

    if (!Player) Player = FindWithTag("Player");  // the fall is only seen through the walker
    DM = SceneLookup<DecorationManager>("DecorationManager");
    EM = FindExpManager();
    VIPM = FindVIPManager();

    if (T1) T1->text = std::string(kScoreLabel) + NumberText::Fixed(0.f, 2);
    if (T2) T2->text = std::string(kRateLabel) + NumberText::Fixed(0.f, 2);
    if (T3) T3->text = std::string(kSpeedLabel) + NumberText::Fixed(0.f, 2);

    // Has to be set before LoadStages, which turns it off again when the table yields no stage.
    GameStatus = true;
    ReadHighestScore();

    // Decorations add to the base values first and VIP multiplies the sum: a base rate of 10 with
    // +2 from decorations gives 12 × 2.5 = 30 at VIP level 1, not 27.
    MultipleRate = BasicMultipleRate;
    MoveSpeed = BasicMoveSpeed;
    EventRate = 1;
    ExpRate = BasicExpRate;
    ApplyDecorations();

    const int vip = VIPLevelOf(VIPM);
    if (vip >= 1) MultipleRate *= kVipRateFactor;
    if (vip >= 2) ExpRate += kVipExpBonus;
    // EventRate so far is 1 plus the decorations' shares, so they scale the base chance: 0.02 with
    // +0.5 gives 0.03.
    EventRate *= BasicEventRate;

    SaveDocument table = SaveStore::Current().OpenTable(kStageTable);
    // Must follow ApplyDecorations: with no stage to play it sets MoveSpeed to 0, and decorations
    // added afterwards would set the walker going again.
    LoadStages(table);
    RemainingTime = GoalTime[1];
}

// ---- Each frame

void GameControl::Update() {
    if (Input::GetKeyDown(kPauseKey)) pauseKey_.Press(GameStatus);
    if (!GameStatus) return;

    const float dt = Time::DeltaTime();
    GR->Live += dt;
    // The score is a running total that carries on from stage to stage; Bounded keeps it a finite
    // number however large the rate grows.
    Score = Bounded(Score + dt * MultipleRate);
    RemainingTime -= dt;

    RunEvents();
    ShowDisplay();

    // At most one stage is passed per frame, so a score beyond two goals takes two frames. With
    // ten stages, reaching the tenth goal makes GoalStage 11, which is past TotalGoal and wins.
    if (Score >= GoalScore[Stage(GoalStage)]) {
        if (GoalStage < std::numeric_limits<int>::max()) ++GoalStage;  // a stage set at the top from the console
        if (GoalStage > TotalGoal) {
            EndGame("Succeed");
            // Leaving here lets a win stand even if the clock ran out or the walker fell in the
            // same frame.
            return;
        }
        // The new stage's time is added to what is left: 4 s and a stage of 30 s make 34 s. Since
        // this precedes the check for a loss, a goal reached in the frame the clock passes 0 can
        // still save the run.
        RemainingTime += GoalTime[Stage(GoalStage)];
        SoundEffects::Play("Stage");
        ShowText(kStageLabel + NumberText::Int(GoalStage), kStageFontSize, Color::Green(), kStageTextOffset,
                 kStageTextLife);
        ShowText(kBonusTimePrefix + NumberText::General(GoalTime[Stage(GoalStage)]) + kBonusTimeSuffix, kBonusTimeFontSize,
                 Color::Green(), kBonusTimeOffset, kStageTextLife);
    }

    // Without a walker there is no fall, and the run can be lost on the clock alone.
    const bool fell = Player && Player->transform().Position().y <= kFallHeight;
    if ((RemainingTime <= 0 || fell) && GameStatus) {
        RemainingTime = 0;
        SoundEffects::Play(fell ? "Fall" : "Lose");
        EndGame("Fail");
    }
}

// ---- Operations

void GameControl::EndGame(const std::string& ss) {
    // WriteStatistics works on these two members, so they are loaded afresh before it is called.
    xml = SaveStore::Current().Open(kStatDocument);
    xmlNodeList = xml.Children(kStatDocument);
    // The screen's box and experience and the run's statistics are one change: a crash between
    // their saves neither loses a reward nor counts the run without it.
    SaveStore::Transaction change(SaveStore::Current());
    Time::SetTimeScale(0);
    GameStatus = false;
    // Labels still on show go away with the run. GameStatus is already false, so KeepText destroys
    // those that arrive later.
    for (const Ref<GameObject>& text : RunTexts) Destroy(text.Get());
    RunTexts.clear();

    // The screen comes first: nothing about the statistics file may keep it from appearing.
    if (ss == "Fail") {
        GR->Score = Score;
        GameObject* screen = Instantiate(Failpre, transform());
        // A missing screen is logged and the method carries on, so the statistics are still
        // written.
        if (Fail* fail = screen ? screen->GetComponentInChildren<Fail>() : nullptr)
            fail->Ini(GoalStage, GoalScore[Stage(GoalStage)], Score, ExpRate, EM, GR);
        else
            Log::Write("GameControl: the failure screen " + Failpre.path + " is missing");
    } else if (ss == "Succeed") {
        SoundEffects::Play("Win");
        // The last goal replaces the score reached; GoalStage is past the table by now.
        Score = GoalScore[Stage(TotalGoal)];
        GR->Score = Score;
        GameObject* screen = Instantiate(Succeedpre, transform());
        if (Succeed* succeed = screen ? screen->GetComponentInChildren<Succeed>() : nullptr)
            succeed->Ini(TotalGoal, GoalScore[Stage(TotalGoal)], Score, ExpRate, EM, GR);
        else
            Log::Write("GameControl: the success screen " + Succeedpre.path + " is missing");
    }

    // Compared after a win has replaced the score: 10050 reached against a last goal of 10000
    // counts as 10000 here.
    if (Score > HighestScore) HighestScore = Score;
    WriteStatistics();
    if (!change.Commit()) Log::Write("GameControl: the run's rewards and statistics could not be saved");
    ShowDisplay();  // the last frame's display still showed the countdown before it hit 0
}

// A run left midway still counts as played and can set the highest score, but brings no box or
// experience. After EndGame the status is false, so the same run is not counted twice and just the
// scene changes.
void GameControl::BackToStart() {
    if (GameStatus) {
        xml = SaveStore::Current().Open(kStatDocument);
        xmlNodeList = xml.Children(kStatDocument);
        GameStatus = false;
        if (GR) GR->Score = Score;
        if (Score > HighestScore) HighestScore = Score;
        WriteStatistics();
    }
    SceneManager::LoadSceneAsync(kStartScene);
}

// GameStatus stays true during the pause, so leaving for the start scene from here still records
// the run.
void GameControl::StopGame() {
    pauseKey_.Forget();
    Time::SetTimeScale(0);
    if (StopPic) Instantiate(StopPic, transform());
}

// Registers a floating label so that EndGame can remove it. Before Start there is no GR, and
// labels are kept whatever GameStatus says.
void GameControl::KeepText(Text* label) {
    if (!label) return;
    if (GR && !GameStatus) {
        Destroy(&label->gameObject());  // a pickup touched in the frame the run ended
        return;
    }
    // Labels whose objects are already gone are dropped first, so the list does not grow with
    // every text of a long run.
    std::erase_if(RunTexts, [](const Ref<GameObject>& text) { return !text; });
    RunTexts.emplace_back(&label->gameObject());
}

void GameControl::MyTap() { ShowTapMarker(TapCircle, transform(), TapSprite); }

// Fills GoalScore and GoalTime from index 1, leaving slot 0 unused, so at most kStages - 1 stages
// fit. Rows past that are merely counted for the log.
void GameControl::LoadStages(SaveDocument& table) {
    TotalGoal = 0;
    int beyond = 0;
    for (const pugi::xml_node& stage : table.Children("GoalStat")) {
        if (TotalGoal == kStages - 1) {
            ++beyond;
            continue;
        }
        try {
            // Both values are read before TotalGoal grows, so a row with one bad value leaves no
            // half-filled stage behind.
            const float score = ReadFloat(table, stage, "Score");
            const float time = ReadFloat(table, stage, "Time");
            ++TotalGoal;
            GoalScore[TotalGoal] = score;
            GoalTime[TotalGoal] = time;
        } catch (const SaveFormatError& e) {
            Log::Write(std::string(e.what()) + "; the stages from there on are not read");
            // Reading stops instead of skipping the row, which keeps stage numbers in step with
            // the table: a bad fourth row leaves three stages, and the run is won at the third
            // goal.
            break;
        }
    }
    if (beyond > 0)
        Log::Write(table.name + ": " + NumberText::Int(beyond) + " stages beyond the " +
                   NumberText::Int(kStages - 1) + "th are not read");
    if (TotalGoal == 0) {
        // Without a goal the run could only be won at once or never end: it does not start,
        // and nothing walks or is laid.
        Log::Write(table.name + ": no stage could be read; the classic run cannot start");
        GameStatus = false;
        MoveSpeed = 0;
    }
}

float GameControl::Bounded(float value) {
    // NaN needs its own test because std::clamp would return it unchanged; infinities are brought
    // to the largest finite float.
    if (std::isnan(value)) return 0;
    constexpr float kMax = std::numeric_limits<float>::max();
    return std::clamp(value, -kMax, kMax);
}

// ---- Helpers

int GameControl::Stage(int stage) const {
    // Turns a stage number into a valid table index: with ten stages, 11 after a win gives 10. An
    // empty table gives 1, since the upper bound is held at 1 or more.
    const int last = std::clamp(TotalGoal, 1, kStages - 1);
    return std::clamp(stage, 1, last);
}

// Without a decoration manager the base values stand and TapSprite is left as it is.
void GameControl::ApplyDecorations() {
    if (!DM) return;
    HeroId = DM->Choose[kHeroType];
    FootPrintId = DM->Choose[kFootPrintType];
    MapId = DM->Choose[kMapType];
    // Keeps the index below kDecorations even if the manager reports more types.
    const int types = std::min(DM->TypeTotal, kDecorations - 1);
    for (int i = 1; i <= types; ++i) {
        const Decoration* d = DM->Chosen(i);
        if (!d) continue;
        MyD[i] = *d;
        MultipleRate += d->MultipleRate;
        MoveSpeed += d->MoveSpeed;
        EventRate += d->EventRate;
        ExpRate += d->ExpRate;
    }

    // Templates are shared and read-only here, so the chosen look is given to each marker.
    TapSprite = TapCircleSprite(MyD[kTapCircleType], "GameControl");
}

void GameControl::ReadHighestScore() {
    SaveDocument doc = SaveStore::Current().Open(kStatDocument);
    for (const pugi::xml_node& child : doc.Children(kStatDocument)) {
        if (std::string_view(child.name()) != "HighestScore") continue;
        try {
            HighestScore = ReadFloat(doc, child, "Value");
        } catch (const SaveFormatError& e) {
            // An unreadable value leaves HighestScore as it was and ends the search.
            SaveStore::Current().Refuse(doc, child.name(), e.what());
            break;
        }
    }
}

// Switches between waiting and a running event, with EventCheck as the reference time for both:
// the last draw while waiting, the start while an event runs.
void GameControl::RunEvents() {
    if (!EventStatus) {
        if (GR->Live - EventCheck < kDrawInterval) return;
        EventCheck = GR->Live;
        // EventRate is the chance per draw, and draws are at least a second apart: 0.05 means an
        // event after about twenty draws on average.
        if (Random::Range(0.f, 1.f) <= EventRate) {
            EventStatus = true;
            ++GR->Event;
            ShowText(EventStartText, kEventFontSize, Color::Highlight(), kEventTextOffset, kEventTextLife);
        }
    } else if (GR->Live - EventCheck >= EventTime) {
        EventStatus = false;
        // Set ahead of the clock, which holds off the next draw: an event ending at 40 s with a
        // cooldown of 20 s gives 60, so the next draw comes at 61 s at the earliest.
        EventCheck = GR->Live + EventCooldown;
        ShowText(EventEndText, kEventFontSize, Color::Red(), kEventTextOffset, kEventTextLife);
    }
}

void GameControl::ShowDisplay() {
    if (T1) T1->text = kScoreLabel + ShowNum(Score, kOneDecimal);
    if (T2) T2->text = kRateLabel + ShowNum(MultipleRate, kTwoDecimals);
    if (T3) T3->text = kSpeedLabel + NumberText::Fixed(MoveSpeed, 2);
    // After the last goal GoalStage is past the table: a won run keeps showing its last goal.
    if (T4) T4->text = kGoalLabel + ShowNum(GoalScore[Stage(GoalStage)], kNoDecimals);
    // A win in the frame the countdown passed 0 leaves it just below 0; it reads 0.00.
    if (T5) T5->text = kCountdownLabel + NumberText::Fixed(std::max(RemainingTime, 0.f), 2);
}

void GameControl::ShowText(const std::string& text, float fontSize, Color color, float offsetY, double lifeSeconds) {
    KeepText(ShowFloatingText(Textpre, transform(), text, fontSize, color, offsetY, lifeSeconds));
}

// Stores the highest score and adds one to the games played. Needs xml and xmlNodeList from the
// same opening of the document; if that could not be read, nothing is written over it.
void GameControl::WriteStatistics() {
    SaveStore& store = SaveStore::Current();
    if (!xml.readable) {
        Log::Write(std::string(kStatDocument) + ": the run's statistics are not written: " + xml.error);
        return;
    }
    // Every count is read before anything changes, so a bad one leaves the document as it was.
    std::vector<std::pair<pugi::xml_node, std::int64_t>> times;
    for (const pugi::xml_node& child : xmlNodeList) {
        if (std::string_view(child.name()) != "GameTimes") continue;
        try {
            times.emplace_back(child, ReadInt64(xml, child, "Value"));
        } catch (const SaveFormatError& e) {
            store.Refuse(xml, child.name(), e.what());
            return;
        }
    }
    for (pugi::xml_node child : xmlNodeList)
        if (std::string_view(child.name()) == "HighestScore")
            WriteFloat(child, "Value", HighestScore);
    for (auto& [child, old] : times) {
        // A count already at the largest value stays there, as adding one would overflow a signed
        // integer.
        const std::int64_t next = old < std::numeric_limits<std::int64_t>::max() ? old + 1 : old;
        WriteInt(child, "Value", next);
    }
    store.Save(xml);
}

// TotalGoal goes through Derived and not Field: LoadStages counts it anew from the stage table at
// each start.
void GameControl::Describe(Fields<GameControl>& f) {
    f.Field("T1", &GameControl::T1)
        .Field("T2", &GameControl::T2)
        .Field("T3", &GameControl::T3)
        .Field("T4", &GameControl::T4)
        .Field("T5", &GameControl::T5)
        .Field("HeroId", &GameControl::HeroId)
        .Field("FootPrintId", &GameControl::FootPrintId)
        .Field("MapId", &GameControl::MapId)
        .Field("RedNum", &GameControl::RedNum)
        .Field("Player", &GameControl::Player)
        .Field("TapCircle", &GameControl::TapCircle)
        .Field("Textpre", &GameControl::Textpre)
        .Field("StopPic", &GameControl::StopPic)
        .Field("BasicMultipleRate", &GameControl::BasicMultipleRate)
        .Field("BasicMoveSpeed", &GameControl::BasicMoveSpeed)
        .Field("BasicEventRate", &GameControl::BasicEventRate)
        .Field("BasicExpRate", &GameControl::BasicExpRate)
        .Field("MultipleRate", &GameControl::MultipleRate)
        .Field("MoveSpeed", &GameControl::MoveSpeed)
        .Field("EventRate", &GameControl::EventRate)
        .Field("ExpRate", &GameControl::ExpRate)
        .Field("Score", &GameControl::Score)
        .Field("HighestScore", &GameControl::HighestScore)
        .Field("EventTime", &GameControl::EventTime)
        .Field("EventCooldown", &GameControl::EventCooldown)
        .Field("EventStartText", &GameControl::EventStartText)
        .Field("EventEndText", &GameControl::EventEndText)
        .Field("Failpre", &GameControl::Failpre)
        .Field("Succeedpre", &GameControl::Succeedpre)
        .Field("GameStatus", &GameControl::GameStatus)
        .Field("EventStatus", &GameControl::EventStatus)
        .Field("RemainingTime", &GameControl::RemainingTime)
        .Field("EventCheck", &GameControl::EventCheck)
        .Field("GoalStage", &GameControl::GoalStage)
        .Derived("TotalGoal", &GameControl::TotalGoal)
        .Method("StopGame", &GameControl::StopGame)
        .Method("BackToStart", &GameControl::BackToStart)
        .Method("MyTap", &GameControl::MyTap);
}

}  // namespace fw
