#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "endless_run/ChooseEffect.h"
#include "endless_run/Click.h"
#include "endless_run/EffectManager.h"
#include "endless_run/UltimateAutoPlayer.h"
#include "endless_run/UltimateGameControl.h"
#include "foundation/SaveNotice.h"
#include "foundation/SaveStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SoundEffects.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

using test::TestEngine;

// A missing file reads as an empty string, so a search in it fails like one in a wrong save.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Clicks the button directly, with no pointer involved. A failed assertion leaves this function
// but not the test that called it.
void Press(const std::string& path) {
    GameObject* o = Engine::Current().ActiveScene().FindPath(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<Button>()->Click();
}

// Needs the endless scene to be loaded. The reference belongs to the engine that is current at the
// time of the call.
UltimateGameControl& Controller() {
    auto* gc = SceneLookup<UltimateGameControl>("Canvas");
    EXPECT_NE(gc, nullptr);
    return *gc;
}

// The endless scene, started past its start panel.
void StartRun(TestEngine& t) {
    ASSERT_TRUE(t.Load("UltimateGame"));
    t.Step();
    EXPECT_EQ(Time::TimeScale(), 0);  // it opens paused behind the start panel
    Press("Canvas/StartPanel/Panel/Start");
    // This step plays the first frame of the run, so tests see the fuel and score one frame on
    // from their starting values.
    t.Step();
}

TEST(EndlessRun, FrameGainIsTruncatedExactAndNeverCorrupted) {
    // A gain is power × rate × frame time with the fraction dropped: 1 × 100000000000 × 0.5 gives
    // 50000000000, while 100 × 0.001 is 0.1 and gives 0. Negative, infinite and NaN powers give
    // "0", so the digit string stays a valid number.
    struct Case {
        float power;
        const char* rate;
        float dt;
        const char* gain;
    } cases[] = {
        {1, "100000000000", 0.5f, "50000000000"},
        {1, "100", 0.001f, "0"},                      // below one unit a frame adds nothing
        {2e5f, "100000000000", 1, "20000000000000000"},  // a power whose float text has an exponent
        {1, "100000000000", 1e-5f, "1000000"},        // so does a frame time this short
        {-1, "100000000000", 1, "0"},
        {std::numeric_limits<float>::infinity(), "100000000000", 1, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "100000000000", 1, "0"},
        {1, "100000000000", 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UltimateGameControl::FrameGain(c.power, c.rate, c.dt), c.gain) << c.power << " " << c.dt;
}

TEST(EndlessRun, AnEndHalvesTheScoresOrderOfMagnitude) {
    // Eleven digits are the least a cut leaves, so this score passes through unchanged and the
    // 12-digit one below loses a single digit. The leading digits are kept and the rest dropped.
    EXPECT_EQ(UltimateGameControl::CutScore("10000000000"), "10000000000");
    EXPECT_EQ(UltimateGameControl::CutScore("123456789012"), "12345678901");
    EXPECT_EQ(UltimateGameControl::CutScore(std::string(30, '9')), std::string(20, '9'));
    // The displayed exponent is ten less than the true one: 5.67e18 reads as E8. After the cut 14
    // of the 19 digits are left, 5.67e13, which reads as E3.
    MyNumber shown(std::string("5670000000000000000"));  // 5.67E8
    shown.Value = UltimateGameControl::CutScore(shown.Value);
    shown.Check(3);
    EXPECT_EQ(shown.ScientificText(), "5.67E3");
}

TEST(EndlessRun, DrainsEndsRestartsAndKeepsTheLifelongFiguresAcrossLaunches) {
    TestEngine t;
    StartRun(t);
    UltimateGameControl& gc = Controller();
    EXPECT_TRUE(gc.GameStatus);
    // Drained with the speed from before the frame's slowdown.
    EXPECT_FLOAT_EQ(gc.Fuel, 10 - 0.25f * (1.f / 60) * gc.FuelDecreaseRate * gc.BasicMoveSpeed);
    const std::string before = gc.Score.Value;
    t.Step(60);
    EXPECT_TRUE(MyNumber::Compare(gc.Score.Value, before));

    // Empties the queue of sounds from the start of the run, so "Lose" is the one entry expected
    // after the end.
    SoundEffects::TakeQueued();
    // So little fuel that the next frame's drain uses it up and ends the run.
    gc.Fuel = 0.001f;
    t.Step();
    EXPECT_FALSE(gc.GameStatus);
    EXPECT_EQ(SoundEffects::TakeQueued(), std::vector<std::string>{"Lose"});
    EXPECT_EQ(Time::TimeScale(), 0);
    // Fuel and speed are back at their starting values as soon as the run ends, before Restart is
    // pressed.
    EXPECT_EQ(gc.Fuel, 10);
    EXPECT_EQ(gc.MoveSpeed, 4);
    EXPECT_EQ(gc.EndReason, "燃料耗尽");
    // The score in memory has already been cut by now, and the file must hold that same text.
    const std::string saved = ReadFile(t.DataFile("UltimateData"));
    EXPECT_NE(saved.find("Score=\"" + gc.Score.Value + "\""), std::string::npos) << saved;

    Press("Canvas/UltimateFail/Panel/Restart");
    t.Step();
    EXPECT_TRUE(gc.GameStatus);
    EXPECT_EQ(Time::TimeScale(), 1);

    // A new launch resumes from the saved figures.
    const std::string score = gc.Score.Value;
    gc.SaveData();
    TestEngine next;
    // The second engine has a data folder of its own, so copying the save across stands for
    // launching the game again.
    WriteFile(next.DataFile("UltimateData"), ReadFile(t.DataFile("UltimateData")));
    StartRun(next);
    // StartRun has already played a frame, so the score may be above the saved one as well as
    // equal to it.
    EXPECT_TRUE(MyNumber::Compare(Controller().Score.Value, score) || Controller().Score.Value == score);
    EXPECT_GT(Controller().Score.Value.size(), 10u);
}

TEST(EndlessRun, ThePausePanelsHomeButtonEndsTheRunWithItsCutAndGoesBackToTheStartScene) {
    TestEngine t;
    StartRun(t);
    Controller().Score.Value = "123456789012345678";
    Controller().Fuel = 0.29f;  // nearly spent, as a run left in its last seconds
    Controller().MoveSpeed = 2.04f;
    Press("Canvas/Pause");
    t.Step();
    Press("Canvas/StopPic/Panel/Home");
    for (int i = 0; i < 10 && SceneManager::ActiveSceneName() != "StartGameScene"; ++i) t.Step();
    ASSERT_EQ(SceneManager::ActiveSceneName(), "StartGameScene");
    EXPECT_EQ(Time::TimeScale(), 1);
    const std::string saved = ReadFile(t.DataFile("UltimateData"));
    EXPECT_NE(saved.find("Score=\"" + UltimateGameControl::CutScore("123456789012345678") + "\""), std::string::npos)
        << saved;
    // One leave is one end: the next run starts with fresh fuel and speed and keeps its score.
    EXPECT_NE(saved.find("Fuel=\"10\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("MoveSpeed=\"4\""), std::string::npos) << saved;
    StartRun(t);
    t.Step(60);
    EXPECT_TRUE(Controller().GameStatus) << "the run after a leave does not end at once";
    EXPECT_EQ(Controller().Score.Value.size(), UltimateGameControl::CutScore("123456789012345678").size());
}

TEST(EndlessRun, ACorruptScoreIsKeptBesideAndTheRunsAfterItAreSaved) {
    const char* corrupt[] = {
        R"(<UltimateData><Stat Score="1.000000E+07" MultipleRate="" Fuel="" MoveSpeed=""/></UltimateData>)",
        R"(<UltimateData><Stat Score="123" MultipleRate="12a" Fuel="" MoveSpeed=""/></UltimateData>)",
        R"(<UltimateData><Stat Score="123" MultipleRate="" Fuel="lots" MoveSpeed=""/></UltimateData>)",
    };
    for (const char* text : corrupt) {
        TestEngine t;
        WriteFile(t.DataFile("UltimateData"), text);
        StartRun(t);
        EXPECT_EQ(Controller().Score.Value.size(), 11u) << text;  // the start score, one frame on
        EXPECT_GT(Controller().Fuel, 9) << text;
        Controller().Fuel = 0;
        t.Step();  // the end saves
        EXPECT_EQ(t.SetAsideCopies("UltimateData"), std::vector<std::string>{text}) << "kept byte for byte";
        // The player is told once, naming the copy.
        auto* notice = SceneLookup<SaveNotice>("SaveNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(notice->LastShown.find("UltimateData.xml.refused-"), std::string::npos) << notice->LastShown;
        EXPECT_TRUE(SaveStore::Current().TakeNotices().empty()) << "told once";
        EXPECT_NE(ReadFile(t.DataFile("UltimateData")).find("Fuel=\"10\""), std::string::npos)
            << "the end of this run is the new save";
    }
}

TEST(EndlessRun, TheConsoleAndSceneFilesSetTheBigNumbersOnlyFromDigitText) {
    TestEngine t;
    StartRun(t);
    UltimateGameControl& gc = Controller();
    const ClassInfo* info = ComponentRegistry::Global().Find("UltimateGameControl");
    ASSERT_NE(info, nullptr);
    for (const char* field : {"Score", "MultipleRate", "BasicMultipleRate"}) {
        const FieldInfo* f = info->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        const std::string before = f->get(gc);
        for (const char* bad : {"1.000000E+07", "-5", "12.5", ""})
            EXPECT_THROW(f->set(gc, bad, ResolveContext{}), FieldError) << field << " " << bad;
        EXPECT_EQ(f->get(gc), before) << field;
        f->set(gc, "123456789012345", ResolveContext{});
        EXPECT_EQ(f->get(gc), "123456789012345") << field;
        // Leading zeros would make the display and the end's cut count digits that are not there.
        f->set(gc, "00000012300000000000", ResolveContext{});
        EXPECT_EQ(f->get(gc), "12300000000000") << field;
        f->set(gc, "000", ResolveContext{});
        EXPECT_EQ(f->get(gc), "0") << field;
    }
    gc.Score.Value = "12300000000000";
    gc.Fuel = 0;
    t.Step();
    EXPECT_EQ(gc.Score.ScientificText(), "1.23E1") << "1.23E4 cut once";
}

TEST(EndlessRun, StackedEffectsChangeTheRunUpToTheirBound) {
    TestEngine t;
    WriteFile(t.DataFile("EffectData"), R"(<EffectData>
        <Buff Name="梅尔罗斯の第一书" Amount="3"/><Debuff Name="无法形容的夏盖元音" Amount="2"/>
        <Buff Name="不在图鉴里" Amount="5"/></EffectData>)");
    StartRun(t);
    auto* em = SceneLookup<EffectManager>("EffectManager");
    ASSERT_NE(em, nullptr);
    EXPECT_NEAR(em->SpeedCooldown, 1 / 1.15f, 1e-5f);
    EXPECT_NEAR(em->MoveSpeedPerClick, 0.92f, 1e-5f);
    EXPECT_EQ(em->FuelCooldown, 1);
    EXPECT_EQ(em->BE[2].Intro, "");  // off the catalogue: no description, no change
    EXPECT_NEAR(Controller().SpeedCooldown, 2.5f / 1.15f, 1e-4f);  // in place from the first frame

    // A few hundred runs pile up hundreds of stacks; past the catalogue's bound (9 for the weaker
    // speed fruit, 12 for the fuel drain) they are kept but change nothing, so a run still starts
    // with fruits worth tapping and fuel that lasts.
    em->DE[1].Amount = 300;
    em->ReCalculate();
    EXPECT_NEAR(em->MoveSpeedPerClick, 1 - 9 * 0.04f, 1e-5f);
    EXPECT_NEAR(Controller().MoveSpeedPerClick, Controller().BasicMoveSpeedPerClick * (1 - 9 * 0.04f), 1e-4f);
    em->DE[1].Name = "盲目吃鱼";
    em->DE[1].Amount = 150;
    em->BE[2] = {"盲目吃鱼", "", 150};  // a second entry of the name counts toward the same bound
    em->ReCalculate();
    EXPECT_NEAR(em->FuelDecreaseRate, 1 + 12 * 0.04f, 1e-5f);
    EXPECT_EQ(em->DE[1].Amount, 150);  // the stacks themselves are kept
}

TEST(EndlessRun, EffectDocumentFaultsAreKeptBesideNotThrown) {
    {
        TestEngine t;
        const std::string bad = R"(<EffectData><Buff Name="梅尔罗斯の第一书" Amount="2"/><Debuff Name="盲目吃鱼" Amount="many"/></EffectData>)";
        WriteFile(t.DataFile("EffectData"), bad);
        StartRun(t);
        auto* em = SceneLookup<EffectManager>("EffectManager");
        EXPECT_EQ(t.SetAsideCopies("EffectData"), std::vector<std::string>{bad});
        for (int i = 1; i <= em->TotalBuffEffect; ++i) EXPECT_EQ(em->BE[i].Amount, 0) << "the default stacks";
        em->SaveData();
        EXPECT_NE(ReadFile(t.DataFile("EffectData")), bad);
    }
    TestEngine t;
    std::string many = "<EffectData>";
    for (int i = 0; i < 120; ++i) many += R"(<Buff Name="梅尔罗斯の第二书" Amount="0"/>)";
    WriteFile(t.DataFile("EffectData"), many + R"(<Debuff Name="盲目吃鱼" Amount="0"/></EffectData>)");
    StartRun(t);
    auto* em = SceneLookup<EffectManager>("EffectManager");
    EXPECT_EQ(em->TotalBuffEffect, EffectManager::kEffects - 1);
    EXPECT_EQ(em->TotalDebuffEffect, 1);
}

TEST(EndlessRun, AChoiceNeedsBothSidesStartsClearAndHoldsThePause) {
    TestEngine t;
    StartRun(t);
    UltimateGameControl& gc = Controller();
    auto* em = SceneLookup<EffectManager>("EffectManager");
    // A choice left from an earlier panel must not carry into the next one.
    em->ChangeChoose(2, true, em->BE[2]);
    em->ChangeChoose(1, false, em->DE[1]);
    gc.BasicEventRate = gc.EventRate = 10;  // every roll fires
    t.Step(30);
    ASSERT_TRUE(gc.OpenChoice);
    EXPECT_EQ(gc.GR->Event, 1);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(em->BuffId, 0);
    auto* panel = gc.OpenChoice->GetComponent<ChooseEffect>();
    ASSERT_NE(panel, nullptr);

    t.engine->Input().QueueKeyDown("a");  // the pause key does not resume under the choice
    t.Step(40);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(gc.GR->Event, 1);

    Press("Canvas/ChooseEffect/Panel/Buffs/Buff2");
    t.Step();
    EXPECT_FALSE(panel->B->interactable);
    EXPECT_NE(panel->B->refusal, "") << "a tap on confirm with one side chosen says why";
    panel->DoConfirm();  // one side only: nothing is stacked, the run stays paused
    EXPECT_EQ(Time::TimeScale(), 0);
    const std::string chosenBuff = em->BuffEffect.Name;
    Press("Canvas/ChooseEffect/Panel/Debuffs/Debuff3");
    t.Step();
    EXPECT_TRUE(panel->B->interactable);
    const std::string chosenDebuff = em->DebuffEffect.Name;
    Press("Canvas/ChooseEffect/Panel/Confirm");
    t.Step();
    EXPECT_EQ(Time::TimeScale(), 1);
    const std::string saved = ReadFile(t.DataFile("EffectData"));
    EXPECT_NE(saved.find("Name=\"" + chosenBuff + "\" Amount=\"1\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Name=\"" + chosenDebuff + "\" Amount=\"1\""), std::string::npos) << saved;
}

// Fruits that come up close are drawn apart, fruit and label clear of each other, inside the
// fruits' area; a screen too full to make room still gets every fruit, where it was drawn.
TEST(EndlessRun, FruitsComingUpCloseAreDrawnApartInsideTheirArea) {
    for (const int fruits : {6, 12, 40}) {
        SCOPED_TRACE(fruits);
        TestEngine t(3);
        StartRun(t);
        UltimateGameControl& gc = Controller();
        Time::SetTimeScale(0);  // none goes before all are counted
        for (int i = 0; i < fruits; ++i) i % 2 ? gc.CreateSpeed() : gc.CreateFuel();
        t.Step();
        const auto living = gc.gameObject().GetComponentsInChildren<Click>();
        ASSERT_EQ(static_cast<int>(living.size()), fruits);
        int overlaps = 0;
        for (std::size_t a = 0; a < living.size(); ++a) {
            const Vector3 p = living[a]->transform().localPosition;
            EXPECT_LE(std::fabs(p.x), gc.XAlter);
            EXPECT_LE(std::fabs(p.y), gc.YAlter);
            for (std::size_t b = a + 1; b < living.size(); ++b)
                overlaps += Footprint(living[a]->gameObject())->Overlaps(*Footprint(living[b]->gameObject()));
        }
        if (fruits <= 12) EXPECT_EQ(overlaps, 0);
        else EXPECT_GT(overlaps, 0) << "the case should leave no room";
    }
}

TEST(EndlessRun, TheSameSeedReplaysTheBotsRunBitForBit) {
    // Plays two runs in one engine, so the second builds on the first one's save. The result joins
    // both summaries with the saved files, and a difference in any of them counts.
    auto play = [](std::uint64_t seed) {
        TestEngine t(seed);
        std::string lines;
        for (int i = 0; i < 2; ++i) lines += Summary(RunEndlessAutoplay(*t.engine, seed + i, 600)) + "\n";
        return lines + ReadFile(t.DataFile("UltimateData")) + ReadFile(t.DataFile("EffectData"));
    };
    const std::string first = play(7);
    // Makes sure a run reached its end, since two runs cut short could match without testing much.
    EXPECT_NE(first.find("result=End"), std::string::npos) << first;
    EXPECT_EQ(first, play(7));
    // A different seed must change the result; otherwise the match above would also hold for a bot
    // that ignores its seed.
    EXPECT_NE(first, play(8));
}

}  // namespace
}  // namespace fw
