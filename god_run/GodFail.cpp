/*
 * Shows how a god-slaying run went, names the gods defeated one by one and grants the kill
 * achievements. GodGameControl's EndGame creates the panel and calls Ini, which writes the lines,
 * sets the pace of the names and ends in CheckAchieve; Update then steps through the names. Awake
 * has to come before Ini, because it collects the texts that SetLine fills and finds the
 * Achievement. The GodResult is shared with the run controller.
 */
#include "god_run/GodFail.h"

#include "foundation/Achievement.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kStartScene = "StartGameScene";
const char* const kNoKill = "一个没杀啊~";
const char* const kExamCampaign = "Exam";

struct Threshold {
    int kills;
    const char* key;
};
constexpr Threshold kExamKeys[] = {{3, "CampaignExam001"}, {8, "CampaignExam002"}};
constexpr Threshold kGodKeys[] = {{5, "TuShen001"}, {10, "TuShen002"}, {15, "TuShen003"}, {20, "TuShen004"}};

std::string Two(float v) {
    return NumberText::Fixed(v, 2);
}
// Per second of a run that lasted no time is 0, not NaN.
float PerSecond(float amount, float seconds) {
    // LiveTime is still 0 when the god list is empty, as that run ends in the controller's Start.
    return seconds > 0 ? amount / seconds : 0;
}
}  // namespace

void GodFail::Awake() {
    Timer = 0;
    T.clear();
    for (Text* text : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(text);
    MyAc = SceneLookup<Achievement>("Canvas");
}

void GodFail::Update() {
    if (Timer >= ShowTime || Kill < 1) return;
    Timer += Time::UnscaledDeltaTime();
    if (Timer <= ChangeName) return;
    GodId += 1;
    // Subtracting instead of clearing carries the excess into the next name, so the pace does not
    // drift.
    Timer -= ChangeName;
    // Past the last kill the line keeps its name; below the first, GodId was set from outside.
    if (GodId > Kill || !TT || !GR || !nameCheck_.Admits(GodId, 1, Kill)) return;
    TT->text = GR->GodName[static_cast<size_t>(GodId)];
}

void GodFail::Ini(std::shared_ptr<GodResult> _GR) {
    GR = std::move(_GR);
    if (!GR) return;
    const GodResult& r = *GR;
    SetLine(0, "总伤害:" + Two(r.Damage));
    SetLine(1, "存活时长:" + Two(r.LiveTime));
    SetLine(2, "平均每秒伤害:" + Two(PerSecond(r.Damage, r.LiveTime)));
    SetLine(3, "总点击次数:" + NumberText::Int(r.Click));
    SetLine(4, "平均每秒点击:" + Two(PerSecond(static_cast<float>(r.Click), r.LiveTime)));
    SetLine(5, "攻击次数:" + NumberText::Int(r.Attack) + "次");
    SetLine(6, "受击次数:" + NumberText::Int(r.God) + "次");
    SetLine(7, "暴击次数:" + NumberText::Int(r.Double) + "次");
    SetLine(8, "击杀神族:" + NumberText::Int(r.Kill) + "个");
    if (AC) AC->text = NumberText::Int(r.AC);
    if (Exp) Exp->text = NumberText::General(r.Exp);

    GodId = 1;
    // GodName is filled from index 1, so kNames - 1 is the last usable one. With no kill, Kill
    // keeps its 0 and Update does nothing.
    const int kills = std::min(r.Kill, GodResult::kNames - 1);
    if (kills > 0) {
        // Four kills in a ShowTime of 2 give 0.5 seconds each: the second name comes after 0.5
        // seconds, the fourth after 1.5.
        ChangeName = ShowTime / static_cast<float>(kills);
        if (TT) TT->text = r.GodName[1];
        Kill = kills;
    } else if (TT) {
        TT->text = kNoKill;
    }
    CheckAchieve();
}

void GodFail::CheckAchieve() {
    if (!GR) return;
    if (!MyAc) {
        Log::Write("GodFail: no Achievement on Canvas; the god-slaying achievements are not granted");
        return;
    }
    for (const std::string& key : AchievementsFor(GR->Kill, GR->Campaign)) MyAc->Achieve(key);
}

void GodFail::ReloadGame() {
    SceneManager::LoadSceneAsync(kStartScene);
}

void GodFail::PlayAgain() {
    SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName());
}

// Collects every threshold reached, not just the highest: 12 kills give TuShen001 and TuShen002,
// or both Exam keys in that campaign. The lambda is generic because the two tables differ in
// length and so in type.
std::vector<std::string> GodFail::AchievementsFor(int kills, const std::string& campaign) {
    std::vector<std::string> keys;
    auto add = [&](const auto& table) {
        for (const Threshold& t : table)
            if (kills >= t.kills) keys.emplace_back(t.key);
    };
    if (campaign == kExamCampaign)
        add(kExamKeys);
    else
        add(kGodKeys);
    return keys;
}

void GodFail::SetLine(int i, const std::string& text) {
    // A panel with fewer texts, or one whose text is gone, loses that line and nothing else.
    if (i < static_cast<int>(T.size()) && T[static_cast<size_t>(i)]) T[static_cast<size_t>(i)]->text = text;
}

void GodFail::Describe(Fields<GodFail>& f) {
    f.Field("TT", &GodFail::TT)
        .Field("Exp", &GodFail::Exp)
        .Field("AC", &GodFail::AC)
        .Field("ShowTime", &GodFail::ShowTime)
        .Derived("GodId", &GodFail::GodId)
        .Derived("Kill", &GodFail::Kill)
        .Field("Timer", &GodFail::Timer)
        .Field("ChangeName", &GodFail::ChangeName)
        .Method("ReloadGame", &GodFail::ReloadGame)
        .Method("PlayAgain", &GodFail::PlayAgain)
        .Method("CheckAchieve", &GodFail::CheckAchieve);
}

}  // namespace fw
