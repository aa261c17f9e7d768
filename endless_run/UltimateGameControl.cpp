/*
 * Runs the endless mode frame by frame: drains, timed fruits, score growth, an event roll, then
 * the test for an end. Start builds the state in layers, with scene figures first and the saved
 * Stat element over them, and has to run before Update, which uses GR unchecked while GameStatus
 * is true. Fruit taps and ReCalculate change the same fuel, speed and rate figures between frames.
 * Panels hold the run through the time scale, while OpenChoice, PausePanel and GameStatus keep
 * them from stacking. Both ways out, EndGame and BackToStart, go through EndState and save
 * afterwards, so the stored score is the cut one.
 */
#include "endless_run/UltimateGameControl.h"

#include <algorithm>
#include <cmath>

#include "endless_run/Click.h"
#include "endless_run/EffectManager.h"
#include "endless_run/UltimateFail.h"
#include "foundation/FloatingText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationManager.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {
const char* const kStartScene = "StartGameScene";
const char* const kScoreLabel = "分数:";
const char* const kRateLabel = "每秒得分:";
const char* const kSpeedLabel = "移速:";
const char* const kPowerLabel = "战斗力额外增益:";
const char* const kFuelLabel = "燃料:";
const char* const kEventLabel = "特殊事件几率:";
const char* const kFuelFruitRateLabel = "燃料果实出现速率:";
const char* const kSpeedFruitRateLabel = "速度果实出现速率:";
const char* const kFuelFruitLabel = "燃料果实效果:";
const char* const kSpeedFruitLabel = "速度果实效果:";
const char* const kFuelDrainLabel = "每秒燃料消耗:";
const char* const kSpeedDrainLabel = "每秒减速:";
const char* const kOutOfFuel = "燃料耗尽";
const char* const kTooSlow = "速度过低";

// The document and element names are shared by SaveData and LoadSavedStat; changing either one
// leaves existing saves unread.
const char* const kDocument = "UltimateData";
const char* const kStatElement = "Stat";
const char* const kPauseKey = "a";

// These are indexes into MyD and DM->Choose. LoadDecorations loops from 1 to kTapCircleType, so
// the tap circle has to stay the highest of them.
constexpr int kHeroType = 1, kFootPrintType = 2, kMapType = 3, kTapCircleType = 4;
// Eleven digits, because a 1 is followed by the ten places of the 10^-10 unit.
constexpr const char* kStartScore = "10000000000";  // 1, in units of 10^-10
constexpr int kScoreDigitsShown = 3;
// At 11 digits the cut would keep (11 + 10) / 2 = 10 and push the score below 1, so cutting starts
// at 12.
constexpr std::size_t kShortestCutScore = 12;       // shorter scores survive an end whole
constexpr float kPowerScale = 600;
constexpr float kEventInterval = 0.45f;             // seconds of run time between event rolls
constexpr float kEventSpeedScale = 6;
constexpr float kFuelDrainPerSpeed = 0.25f;
// The end speed has to stay above kSlowestSpeed, or the next run would end on its first frame. At
// a slowdown of 0.3 per second, going from 4 to 2 takes about 6.7 seconds without a speed fruit.
constexpr float kEndFuel = 10, kEndMoveSpeed = 4;   // what a new run after an end starts with
constexpr float kSlowestSpeed = 2;
constexpr double kFruitLife = 4;
constexpr float kFruitGap = 16;                     // canvas units kept clear between two fruits
constexpr float kFruitStep = 20;                    // how finely a clear place is looked for
constexpr float kFeedbackFontSize = 90;
constexpr double kFeedbackLife = 1;

// Takes a figure already in percent, so callers multiply by 100 first: an EventRate of 0.02 is
// passed as 2 and shown as "2.0%".
std::string Percent(float share) { return NumberText::Fixed(share, 1) + "%"; }

}  // namespace

// ---- First frame

void UltimateGameControl::Start() {
    GR = std::make_shared<GameResult>();
    Score.Value = kStartScore;
    MultipleRate = MyNumber();

    // A template set in the scene wins, and these paths only fill the gaps. StopPic has no
    // fallback here.
    if (!FailPre) FailPre = Resources::LoadTemplate("Prefabs/UltimateFail");
    if (!FuelPre) FuelPre = Resources::LoadTemplate("Prefabs/FuelClick");
    if (!SpeedPre) SpeedPre = Resources::LoadTemplate("Prefabs/SpeedClick");
    if (!EffectPre) EffectPre = Resources::LoadTemplate("Prefabs/ChooseEffect");
    if (!StatPre) StatPre = Resources::LoadTemplate("Prefabs/StatShow");
    if (!TapCircle) TapCircle = Resources::LoadTemplate("Prefabs/TapCircle");
    if (!Textpre) Textpre = Resources::LoadTemplate("Prefabs/Text");

    DM = SceneLookup<DecorationManager>("DecorationManager");
    GWM = SceneLookup<GodWeaponManager>("GodWeaponManager");
    GameStatus = true;

    // Without a weapon manager the power is 0, which makes FinalPower 0, so the score stands still
    // for the whole run.
    Power = GWM ? GWM->Power() : 0;
    FinalPower = FinalPowerOf(Power);

    // A base rate that is not digit text becomes 0 instead of reaching the big-number arithmetic.
    // This and the next two lines have to precede LoadSavedStat, which overwrites only the figures
    // it finds; Fuel has no line here because its default is the scene's own value.
    MultipleRate.Value = MyNumber::IsWholeText(BasicMultipleRate) ? BasicMultipleRate : "0";
    MoveSpeed = BasicMoveSpeed;
    EventRate = BasicEventRate;
    LoadDecorations();
    LoadSavedStat();
    // The first automatic save comes a full interval after the start, not on the first frame.
    Break = Cooldown;
    ShowDisplay();
}

// ---- Each frame

void UltimateGameControl::Update() {
    // Resuming under an open choice would let a second event stack a second panel; under
    // the pause or statistics panel its button would then stop the time it means to resume.
    if (Input::GetKeyDown(kPauseKey)) pauseKey_.Press(!OpenChoice && !PausePanel && !(GR && !GameStatus));
    // The pause key is handled above this return, so its condition must itself rule out an ended
    // run: GR exists and GameStatus is false.
    if (!GameStatus) return;

    const float dt = Time::DeltaTime();
    // Drain grows with speed. At speed 5 and rate 1 it is 0.25 * 5 = 1.25 fuel per second. With 10
    // fuel and a slowdown of 0.3 and no taps, speed reaches 2 after 10 seconds, when about 1.25
    // fuel is left, so the run ends for speed.
    Fuel -= kFuelDrainPerSpeed * dt * FuelDecreaseRate * MoveSpeed;  // the speed before this frame's slowdown
    MoveSpeed -= dt * SpeedDecreaseRate;

    // All three counters are set back to their full interval, not topped up by it, so a long frame
    // causes one save or one fruit of a kind and never a burst.
    Break -= dt;
    if (Break <= 0) {
        Break = Cooldown;
        SaveData();
    }
    FuelBreak -= dt;
    if (FuelBreak <= 0) {
        // A cooldown changed by ReCalculate takes effect from this reset on; the wait already
        // running keeps its old length.
        FuelBreak = FuelCooldown;
        CreateFuel();
    }
    SpeedBreak -= dt;
    if (SpeedBreak <= 0) {
        SpeedBreak = SpeedCooldown;
        CreateSpeed();
    }

    // A frame without elapsed time adds nothing, so the long multiplication is skipped while the
    // run is held.
    if (dt > 0) Score.Add(FrameGain(FinalPower, MultipleRate.Value, dt));
    GR->Live += dt;
    RollEvent();
    ShowDisplay();

    // Tested last, after this frame's drain and gain have been applied, so the final frame still
    // scores. When fuel and speed run out in the same frame, fuel is given as the reason.
    if ((Fuel <= 0 || MoveSpeed <= kSlowestSpeed) && GameStatus) {
        EndReason = Fuel <= 0 ? kOutOfFuel : kTooSlow;
        EndGame();
    }
}

// ---- Operations

void UltimateGameControl::ReCalculate(EffectManager* _EffM) {
    // Stored even when null, which makes the statistics panel leave out its effect lines; the
    // current figures then stay as they are.
    EffM = _EffM;
    if (!_EffM) return;
    // Each figure is computed from its Basic value, never from its current one, so repeated calls
    // do not compound. A fuel cooldown of 2 with a multiplier of 0.5 gives 1 second however often
    // this runs. Fuel and MoveSpeed themselves are left alone.
    EventRate = BasicEventRate * _EffM->EventRate;
    FuelCooldown = BasicFuelCooldown * _EffM->FuelCooldown;
    SpeedCooldown = BasicSpeedCooldown * _EffM->SpeedCooldown;
    FuelPerClick = BasicFuelPerClick * _EffM->FuelPerClick;
    MoveSpeedPerClick = BasicMoveSpeedPerClick * _EffM->MoveSpeedPerClick;
    FuelDecreaseRate = BasicFuelDecreaseRate * _EffM->FuelDecreaseRate;
    SpeedDecreaseRate = BasicSpeedDecreaseRate * _EffM->SpeedDecreaseRate;
}

// Adds the current FuelPerClick with no upper limit, so tapping can build a reserve. The tap also
// counts towards GR->Click, which both fruit kinds share.
void UltimateGameControl::FuelClick() {
    Fuel += FuelPerClick;
    if (GR) GR->Click += 1;
    ShowText("燃料+" + NumberText::Fixed(FuelPerClick, 1), Color::Green(), -300);
}

// Speed works both ways: it raises the event chance and puts off the slow end, but also makes fuel
// drain faster. The text sits lower than the fuel one, so two quick taps on different fruits do
// not print over each other.
void UltimateGameControl::SpeedClick() {
    MoveSpeed += MoveSpeedPerClick;
    if (GR) GR->Click += 1;
    ShowText("移速+" + NumberText::Fixed(MoveSpeedPerClick, 1), Color::Highlight(), -420);
}

void UltimateGameControl::CreateFuel() {
    CreateFruit(FuelPre);
}

void UltimateGameControl::CreateSpeed() {
    CreateFruit(SpeedPre);
}

// Plays the sound first, so a tap is heard even when the marker template is missing.
void UltimateGameControl::MyTap() {
    SoundEffects::Play("Tap");
    GameObject* marker = Instantiate(TapCircle, transform());
    if (!marker) return;
    const Vector2 p = Input::PointerPosition();
    marker->transform().SetPosition({p.x, p.y, 0});
    const std::string& spr = MyD[kTapCircleType].Spr;
    // Without a chosen tap circle the marker keeps the picture from its template.
    if (!MyD[kTapCircleType].Exists || spr.empty()) return;
    if (auto* image = marker->GetComponentInChildren<Image>()) {
        // The decoration's Spr may name a sprite file or a material. The file is tried first, then
        // the material's sprite, and if neither is found the picture is left unchanged.
        if (Resources::SpriteFile(spr)) {
            image->sprite = spr;
        } else if (auto m = Resources::LoadMaterial(spr); m && !m->sprite.empty()) {
            image->sprite = m->sprite;
        }
    }
}

void UltimateGameControl::StopGame() {
    if (!GameStatus || OpenChoice || PausePanel) return;  // another panel already holds the run
    pauseKey_.Forget();
    Time::SetTimeScale(0);
    if (StopPic) PausePanel = Instantiate(StopPic, transform());
}

void UltimateGameControl::BackToStart() {
    // Leaving is an end: the state after it is the state after any end (fresh fuel and speed,
    // the score cut once), so home is no way around it and the next run does not end at once.
    if (GameStatus) {
        // Done only while running: after EndGame the score is already cut and saved, and a second
        // pass would cut it again. The save has to follow the cut, or the file would keep the
        // uncut score.
        EndState();
        SaveData();
    }
    SceneManager::LoadSceneAsync(kStartScene);
}

void UltimateGameControl::CreateStatShow() {
    if (!GameStatus || OpenChoice || PausePanel) return;
    pauseKey_.Forget();
    Time::SetTimeScale(0);
    GameObject* panel = Instantiate(StatPre, transform());
    PausePanel = panel;
    if (!panel) {
        Log::Write("UltimateGameControl: the statistics panel " + StatPre.path + " is missing");
        // With no panel to close, nothing on screen could restart time, so it is set going again
        // here.
        Time::SetTimeScale(1);
        return;
    }
    // Texts are filled by position, so the order of Text components in the template decides which
    // figure goes where. Slot 12 is never written and keeps the template's text; slots beyond the
    // panel's last text are ignored.
    const std::vector<Text*> S = panel->GetComponentsInChildren<Text>();
    const EffectManager* em = EffM.Get();
    auto set = [&S](std::size_t i, std::string text) {
        if (i < S.size()) S[i]->text = std::move(text);
    };
    // Shows a multiplier as a change from normal: 1.2 gives "20.0%" and 0.7 gives "-30.0%".
    auto share = [](float multiplier) { return Percent(multiplier * 100 - 100); };
    // For cooldowns, where a smaller multiplier means more fruits: 0.8 gives 1 / 0.8 = 1.25, shown
    // as "25.0%".
    auto inverseShare = [](float multiplier) { return Percent(1 / multiplier * 100 - 100); };
    // A cooldown of 2 seconds reads "0.5/s"; zero or less reads "0.0/s" instead of dividing by
    // zero.
    auto perSecond = [](float cooldown) { return NumberText::Fixed(cooldown > 0 ? 1 / cooldown : 0.f, 1) + "/s"; };
    set(0, kScoreLabel + Score.ScientificText());
    set(1, kRateLabel + MultipleRate.ScientificText());
    set(2, kSpeedLabel + NumberText::Fixed(MoveSpeed, 2));
    set(3, kPowerLabel + NumberText::Fixed(FinalPower, 2));
    set(4, kFuelLabel + NumberText::Fixed(Fuel, 1));
    set(5, kEventLabel + Percent(EventRate * 100));
    set(6, kFuelFruitRateLabel + perSecond(FuelCooldown));
    set(7, kSpeedFruitRateLabel + perSecond(SpeedCooldown));
    set(8, kFuelFruitLabel + NumberText::Fixed(FuelPerClick, 1));
    set(9, kSpeedFruitLabel + NumberText::Fixed(MoveSpeedPerClick, 1));
    set(10, kFuelDrainLabel + NumberText::Fixed(FuelDecreaseRate, 1));
    set(11, kSpeedDrainLabel + NumberText::Fixed(SpeedDecreaseRate, 1));
    if (em) {
        set(13, kEventLabel + share(em->EventRate));
        set(14, kFuelFruitRateLabel + inverseShare(em->FuelCooldown));
        set(15, kSpeedFruitRateLabel + inverseShare(em->SpeedCooldown));
        set(16, kFuelFruitLabel + share(em->FuelPerClick));
        set(17, kSpeedFruitLabel + share(em->MoveSpeedPerClick));
        set(18, kFuelDrainLabel + share(em->FuelDecreaseRate));
        set(19, kSpeedDrainLabel + share(em->SpeedDecreaseRate));
    }
    SaveData();
}

// Reached from Update once EndReason is set. Time stays stopped under the end panel, whose button
// starts the next run.
void UltimateGameControl::EndGame() {
    SoundEffects::Play("Lose");
    Time::SetTimeScale(0);
    // Has to be read before EndState cuts the score. The text is current because Update called
    // ShowDisplay just before.
    const std::string before = Score.ScientificText();
    EndState();
    // Update returns early from now on, so the labels would otherwise go on showing the uncut
    // score and the spent fuel.
    ShowDisplay();
    GameObject* panel = Instantiate(FailPre, transform());
    if (UltimateFail* fail = panel ? panel->GetComponentInChildren<UltimateFail>() : nullptr)
        fail->Ini(EndReason.empty() ? kOutOfFuel : EndReason, before, Score.ScientificText());
    else
        Log::Write("UltimateGameControl: the end panel " + FailPre.path + " is missing");
    SaveData();
}

void UltimateGameControl::SaveData() {
    // A document that could not be read is not written over; the run goes on unsaved and logs the
    // reason at each attempt.
    if (!xml.readable) {
        Log::Write(std::string(kDocument) + ": the endless run is not saved: " + xml.error);
        return;
    }
    pugi::xml_node stat;
    for (const pugi::xml_node& child : xmlNodeList)
        if (std::string_view(child.name()) == kStatElement) stat = child;
    // The first save creates the element. The node list is then fetched again, so the next save
    // finds this element and does not append another.
    if (!stat) {
        stat = xml.Root(kDocument).append_child(kStatElement);
        xmlNodeList = xml.Children(kDocument);
    }
    // The big numbers are digit text of any length; the floats go through the one saved-float rule.
    WriteText(stat, "Score", Score.Value);
    WriteText(stat, "MultipleRate", MultipleRate.Value);
    WriteFloat(stat, "Fuel", Fuel);
    WriteFloat(stat, "MoveSpeed", MoveSpeed);
    SaveStore::Current().Save(xml);
}

void UltimateGameControl::EndState() {
    GameStatus = false;
    Fuel = kEndFuel;
    MoveSpeed = kEndMoveSpeed;
    // GameStatus, fuel and speed can be set twice without harm, but this line cannot: each call
    // shortens the score again, so callers must come here once per end.
    Score.Value = CutScore(Score.Value);
    Score.Check(kScoreDigitsShown);
}

// Works on text length because the score can outgrow any number type. Ten digits are the fraction,
// so n whole digits become about n / 2: 20 digits (10 whole) keep 15 (5 whole), and 377000000000,
// which is 37.7, keeps 11 digits and becomes 3.77. Only leading digits are kept, without rounding.
std::string UltimateGameControl::CutScore(const std::string& score) {
    if (score.size() < kShortestCutScore) return score;
    return score.substr(0, (score.size() + 10) / 2);
}

// Power 600 gives factor 1; with a rate of 100000000000 (10 points a second) and a frame of 1/60
// second, the gain is about 1666666666 units, or 0.167 points. Multiplying by the large rate
// before the small dt keeps the rounding loss to a few units at most.
std::string UltimateGameControl::FrameGain(float finalPower, const std::string& rate, float dt) {
    MyNumber gain(MyNumber::FactorText(finalPower));
    gain.Multiple(rate);
    gain.Multiple(MyNumber::FactorText(dt));
    return gain.Value;
}

// The cube makes power count steeply: 300 gives 0.125, 600 gives 1 and 1200 gives 8.
float UltimateGameControl::FinalPowerOf(float power) {
    const float ratio = power / kPowerScale;
    return ratio * ratio * ratio;
}

// ---- Helpers

void UltimateGameControl::LoadDecorations() {
    // Without the manager the ids keep their scene values and MyD its empty entries, which MyTap
    // checks for.
    if (!DM) return;
    HeroId = DM->Choose[kHeroType];
    FootPrintId = DM->Choose[kFootPrintType];
    MapId = DM->Choose[kMapType];
    // The endless run shows the chosen looks but adds none of their rates.
    for (int type = 1; type <= kTapCircleType; ++type)
        if (const Decoration* d = DM->Chosen(type)) MyD[type] = *d;
}

void UltimateGameControl::LoadSavedStat() {
    xml = SaveStore::Current().Open(kDocument);
    const bool parsed = xml.readable;
    // The nodes are handles into xml, so this list has to be fetched again whenever xml is
    // replaced.
    xmlNodeList = xml.Children(kDocument);
    // Children can itself mark a parsed document unreadable when it has no root, which is why
    // readable is compared before and after. If Refuse succeeds, loading starts over on a newly
    // opened document.
    if (parsed && !xml.readable && SaveStore::Current().Refuse(xml, kDocument, "no root element"))
        return LoadSavedStat();
    for (const pugi::xml_node& stat : xmlNodeList) {
        if (std::string_view(stat.name()) != kStatElement) continue;
        // Everything is checked before anything is taken: a corrupt figure starts the run from
        // its defaults, the file is kept as a dated copy, and the run's progress is saved again.
        const std::string score = ReadText(stat, "Score"), rate = ReadText(stat, "MultipleRate");
        const std::string fuel = ReadText(stat, "Fuel"), speed = ReadText(stat, "MoveSpeed");
        std::string problem;
        // Only the first 40 characters are quoted, since a saved score can be very long.
        if (!MyNumber::IsWholeText(score)) problem = "Score \"" + score.substr(0, 40) + "\" is not digit text";
        else if (!MyNumber::IsWholeText(rate)) problem = "MultipleRate \"" + rate.substr(0, 40) + "\" is not digit text";
        // Both floats wait here until both have been read, so a bad MoveSpeed cannot leave the run
        // with a saved Fuel beside a default speed.
        std::optional<float> fuelValue, speedValue;
        try {  // an absent figure keeps the scene's
            if (problem.empty() && !fuel.empty()) fuelValue = ReadFloat(xml, stat, "Fuel");
            if (problem.empty() && !speed.empty()) speedValue = ReadFloat(xml, stat, "MoveSpeed");
        } catch (const SaveFormatError& e) {
            problem = e.what();
        }
        if (!problem.empty()) {
            // When Refuse fails, the method returns with the defaults in place and nothing taken
            // from the file.
            if (SaveStore::Current().Refuse(xml, kStatElement, problem + "; the run starts from its defaults"))
                return LoadSavedStat();
            return;
        }
        // CutScore judges a score by its length, so the text is put into MyNumber's normal form
        // before it becomes the value.
        if (!score.empty()) Score.Value = MyNumber::Normal(score);
        if (!rate.empty()) MultipleRate.Value = MyNumber::Normal(rate);
        if (fuelValue) Fuel = *fuelValue;
        if (speedValue) MoveSpeed = *speedValue;
        return;
    }
}

void UltimateGameControl::RollEvent() {
    // Measured in run time, so a held run does not roll. An open choice also blocks the roll and
    // leaves EventCheck alone.
    if (OpenChoice || GR->Live - EventCheck < kEventInterval) return;
    EventCheck = GR->Live;
    // The chance rises with speed: at the base figures it is 0.02 * 5 / 6, about 1.7% a roll, or
    // one event in roughly 27 seconds. At speed 10 it doubles.
    if (Random::Range(0.f, 1.f) > EventRate * MoveSpeed / kEventSpeedScale) return;
    ++GR->Event;
    OpenChoice = Instantiate(EffectPre, transform());
    // Time stops only when a panel really opened; otherwise the run would freeze with no choice to
    // confirm. The event is counted either way.
    if (!OpenChoice) Log::Write("UltimateGameControl: the effect choice " + EffectPre.path + " is missing");
    else Time::SetTimeScale(0);
}

// Check comes before ScientificText for both big numbers, and other methods that print them rely
// on this having run. Each label is optional.
void UltimateGameControl::ShowDisplay() {
    Score.Check(kScoreDigitsShown);
    if (T0) T0->text = kScoreLabel + Score.ScientificText();
    MultipleRate.Check(kScoreDigitsShown);
    if (T1) T1->text = kRateLabel + MultipleRate.ScientificText();
    if (T2) T2->text = kSpeedLabel + NumberText::Fixed(MoveSpeed, 2);
    if (T3) T3->text = std::string(kPowerLabel) + "\n" + NumberText::Fixed(FinalPower, 2);
    if (T4) T4->text = kFuelLabel + NumberText::Fixed(Fuel, 1);
}

GameObject* UltimateGameControl::CreateFruit(const Prefab& fruit) {
    GameObject* made = Instantiate(fruit, transform());
    if (!made) return nullptr;
    // Drawn as two separate statements so that x always takes the first random number and y the
    // second; as arguments of one call their order would not be fixed, and a seed might not
    // replay.
    const float x = Random::Range(-XAlter, XAlter), y = Random::Range(-YAlter, YAlter);
    made->transform().localPosition = made->transform().localPosition + Vector3{x, y, 0};
    // Runs after the fruit is placed, because it reads the footprint at the drawn position. It
    // draws no random numbers itself.
    KeepApart(*made, {x, y});
    // A fruit left untapped disappears after this time, which also limits the crowd KeepApart has
    // to avoid: at a cooldown of 2 seconds, about two fuel fruits are up at once.
    Destroy(made, kFruitLife);
    return made;
}

void UltimateGameControl::KeepApart(GameObject& fruit, Vector2 drawn) {
    // Where a fruit lands, its draw and its life are the run's; only its place on screen moves, so
    // that two fruits that came up close are never drawn over each other, label over label. It
    // stays in the fruits' area; when no place there is clear it stays where it was drawn.
    const std::optional<CanvasRect> mine = Footprint(fruit);
    if (!mine) return;
    std::vector<CanvasRect> taken;
    for (Click* other : gameObject().GetComponentsInChildren<Click>())
        if (&other->gameObject() != &fruit)
            if (const std::optional<CanvasRect> r = Footprint(other->gameObject())) taken.push_back(*r);
    // With no other fruit around, the drawn place stands and no search is made.
    if (taken.empty()) return;
    // The area bounds the fruit's own position; its footprint (with the label) sits off it.
    const Vector2 offset = mine->centre - drawn;
    // ClearSpot works with footprint centres, so the area is shifted by the same offset. A fruit
    // drawn at (50, 100) with its footprint centred at (50, 80) has offset (0, -20), so centres
    // are looked for in a 400 by 1400 area around (0, -20).
    const CanvasRect centres{Vector2{0, 0} + offset, {XAlter * 2, YAlter * 2}};
    const Vector2 gap{kFruitGap, kFruitGap};
    const std::optional<Vector2> spot = ClearSpot(mine->centre, mine->size + gap, taken, centres, kFruitStep);
    if (!spot) return;
    // The spot is a footprint centre, not a transform position, so only the difference is applied
    // to the fruit.
    const Vector2 move = *spot - mine->centre;
    fruit.transform().localPosition = fruit.transform().localPosition + Vector3{move.x, move.y, 0};
}

void UltimateGameControl::ShowText(const std::string& text, Color color, float offsetY) {
    ShowFloatingText(Textpre, transform(), text, kFeedbackFontSize, color, offsetY, kFeedbackLife);
}

// Binds members to quoted names, which are independent of the C++ names: renaming a member does
// not rename its entry, and changing a string breaks whatever refers to it.
void UltimateGameControl::Describe(Fields<UltimateGameControl>& f) {
    f.Field("BasicMoveSpeed", &UltimateGameControl::BasicMoveSpeed)
        .Field("BasicEventRate", &UltimateGameControl::BasicEventRate)
        .Field("BasicFuelCooldown", &UltimateGameControl::BasicFuelCooldown)
        .Field("BasicSpeedCooldown", &UltimateGameControl::BasicSpeedCooldown)
        .Field("BasicFuelPerClick", &UltimateGameControl::BasicFuelPerClick)
        .Field("BasicMoveSpeedPerClick", &UltimateGameControl::BasicMoveSpeedPerClick)
        .Field("BasicFuelDecreaseRate", &UltimateGameControl::BasicFuelDecreaseRate)
        .Field("BasicSpeedDecreaseRate", &UltimateGameControl::BasicSpeedDecreaseRate)
        .Custom(
            "BasicMultipleRate",
            [](UltimateGameControl& c, std::string_view text) {
                // Refuses bad text when the field is set, with the offending value in the message,
                // so the mistake is reported and does not end up as the zero rate that Start falls
                // back to.
                if (text.empty() || !MyNumber::IsWholeText(text))
                    throw FieldError("\"" + std::string(text.substr(0, 40)) + "\" is not a whole number in digits");
                c.BasicMultipleRate = MyNumber::Normal(text);
            },
            [](const UltimateGameControl& c) { return c.BasicMultipleRate; })
        .Field("MoveSpeed", &UltimateGameControl::MoveSpeed)
        .Field("EventRate", &UltimateGameControl::EventRate)
        .Field("Fuel", &UltimateGameControl::Fuel)
        .Field("FuelCooldown", &UltimateGameControl::FuelCooldown)
        .Field("SpeedCooldown", &UltimateGameControl::SpeedCooldown)
        .Field("FuelPerClick", &UltimateGameControl::FuelPerClick)
        .Field("MoveSpeedPerClick", &UltimateGameControl::MoveSpeedPerClick)
        .Field("FuelDecreaseRate", &UltimateGameControl::FuelDecreaseRate)
        .Field("SpeedDecreaseRate", &UltimateGameControl::SpeedDecreaseRate)
        .Field("FuelBreak", &UltimateGameControl::FuelBreak)
        .Field("SpeedBreak", &UltimateGameControl::SpeedBreak)
        .Field("Break", &UltimateGameControl::Break)
        .Field("Cooldown", &UltimateGameControl::Cooldown)
        .Field("EventCheck", &UltimateGameControl::EventCheck)
        .Derived("Power", &UltimateGameControl::Power)
        .Field("FinalPower", &UltimateGameControl::FinalPower)
        .Field("Score", &UltimateGameControl::Score)
        .Field("MultipleRate", &UltimateGameControl::MultipleRate)
        .Field("GameStatus", &UltimateGameControl::GameStatus)
        .Field("XAlter", &UltimateGameControl::XAlter)
        .Field("YAlter", &UltimateGameControl::YAlter)
        .Field("HeroId", &UltimateGameControl::HeroId)
        .Field("FootPrintId", &UltimateGameControl::FootPrintId)
        .Field("MapId", &UltimateGameControl::MapId)
        .Field("T0", &UltimateGameControl::T0)
        .Field("T1", &UltimateGameControl::T1)
        .Field("T2", &UltimateGameControl::T2)
        .Field("T3", &UltimateGameControl::T3)
        .Field("T4", &UltimateGameControl::T4)
        .Field("FailPre", &UltimateGameControl::FailPre)
        .Field("FuelPre", &UltimateGameControl::FuelPre)
        .Field("SpeedPre", &UltimateGameControl::SpeedPre)
        .Field("EffectPre", &UltimateGameControl::EffectPre)
        .Field("StatPre", &UltimateGameControl::StatPre)
        .Field("TapCircle", &UltimateGameControl::TapCircle)
        .Field("StopPic", &UltimateGameControl::StopPic)
        .Derived("OpenChoice", &UltimateGameControl::OpenChoice)
        .Derived("EndReason", &UltimateGameControl::EndReason)
        .Method("StopGame", &UltimateGameControl::StopGame)
        .Method("BackToStart", &UltimateGameControl::BackToStart)
        .Method("CreateStatShow", &UltimateGameControl::CreateStatShow)
        .Method("MyTap", &UltimateGameControl::MyTap)
        .Method("FuelClick", &UltimateGameControl::FuelClick)
        .Method("SpeedClick", &UltimateGameControl::SpeedClick);
}

}  // namespace fw
