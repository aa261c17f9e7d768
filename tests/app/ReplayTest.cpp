// Runs recorded as replay files play back to the same summary headless, and a replay changed in
// one input or one loadout value, or forged beyond the game's tables, does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/Console.h"
#include "app/ReplayCommands.h"
#include "classic_run/AutoPlayer.h"
#include "game/RunReplay.h"
#include "god_run/GodAutoPlayer.h"
#include "platform/engine/Input.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// A run played in a data folder of its own, recorded as a player's would be.
ReplayFile Record(const std::function<void(Engine&)>& play, std::string* dataDirFiles = nullptr) {
    test::TestEngine env;
    // Has to exist before play starts and live until the run has ended, since it is what records
    // the run.
    RunRecorder recorder(*env.engine);
    play(*env.engine);
    EXPECT_TRUE(LastRunReplay()) << "the run ended and was recorded";
    if (dataDirFiles)
        for (const auto& f : std::filesystem::directory_iterator(ReplayShelf::Folder(env.data.Path())))
            *dataDirFiles += f.path().filename().string() + " ";
    // Returned as a copy, so a recording stays as it was when a later run becomes the last one.
    return *LastRunReplay();
}

VerifyOutcome Verify(const ReplayFile& replay) {
    test::TestEngine fresh;  // another device: nothing of the recording player's saves
    return VerifyReplay(*fresh.engine, replay);
}

ReplayFile ClassicBotRun() {
    return Record([](Engine& e) { RunClassicAutoplay(e, 3, 600); });
}

// The seed is fixed because the same seed has to give the same run each time; the best-of-twelve
// check further down rests on that too.
ReplayFile GodBotRun() {
    return Record([](Engine& e) { RunGodAutoplay(e, "GodGame", 1, 1200); });
}

TEST(Replay, RecordedClassicAndGodRunsReplayToTheSameSummaryAndStaySmall) {
    // Both runs are recorded while the list is built, before the first one is verified.
    for (const ReplayFile& recorded : {ClassicBotRun(), GodBotRun()}) {
        SCOPED_TRACE(recorded.scene);
        // Through the file's bytes, as a replay travels.
        std::string error;
        const auto decoded = ReplayFile::Decode(recorded.Encode(), &error);
        ASSERT_TRUE(decoded) << error;
        const VerifyOutcome outcome = Verify(*decoded);
        EXPECT_TRUE(outcome.ok) << outcome.reason;
        // Stops here if verification ended without playing the run, as the next line reads the
        // replayed summary.
        ASSERT_TRUE(outcome.replayed);
        EXPECT_EQ(*outcome.replayed, recorded.summary);
        EXPECT_GT(recorded.summary.taps, 0);
        const double minutes = recorded.summary.seconds / 60.0;
        // 16 KB over 3 minutes is about 5461 bytes a minute. A run shorter than a minute counts as
        // a whole one, so a 20-second run may also take up to 5461 bytes and its fixed part is not
        // blown up by the division.
        EXPECT_LT(recorded.Encode().size() / std::max(minutes, 1.0), 16 * 1024 / 3.0) << "well under 16 KB for 3 minutes";
    }
}

// The console's taps reach buttons as a player's do (its "click" calls them directly, which a
// replay cannot hold, so a player's session is taps).
std::string TapOn(Engine& e, const std::string& path) {
    GameObject* button = e.ActiveScene().FindPath(path);
    auto* rect = button ? button->GetComponent<RectTransform>() : nullptr;
    if (!rect) return "echo no " + path + "\n";
    // Read from the scene as it stands at the time of the call, so the screen holding the button
    // must have been loaded and laid out by then.
    const Vector2 at = rect->CanvasCentre();
    return "tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
}

TEST(Replay, APlayersRunWithPauseAndTapsThroughTheConsoleReplays) {
    const ReplayFile recorded = Record([](Engine& e) {
        std::ostringstream out;
        Console console(e, out);
        // The session is cut into several scripts because TapOn looks up a button while the text
        // is being built; the steps before it must already have run.
        auto run = [&](const std::string& text) {
            std::istringstream script(text);
            EXPECT_EQ(console.Run(script), 0) << out.str();
        };
        run("load ClassicGame\nstep 2\n");
        run(TapOn(e, "Canvas/StartPanel/Panel/Start") + "step 60\ntap 0 -600\nstep 3\n");
        run(TapOn(e, "Canvas/Game/Pause") + "step 20\n");
        // Both presses of "a" come within a few frames of Resume, inside its count of three
        // seconds (180 frames), when the key does not change the time. They are recorded as inputs
        // all the same, and the 600 frames after them leave room for the run to end.
        run(TapOn(e, "Canvas/Game/StopPic/Panel/Resume") + "step 2\nkey a\nstep 5\nkey a\nstep 600\n");
        EXPECT_EQ(out.str().find("echo no"), std::string::npos) << out.str();
    });
    EXPECT_EQ(recorded.summary.result, "Fail");
    // Up to the tap on Resume the steps make 2 + 60 + 3 + 20 = 85 frames of 1/60 s, or 1.42 s.
    // More than 1.5 s therefore means that the run went on after the pause.
    EXPECT_GT(recorded.summary.seconds, 1.5f) << "the run was started, paused and resumed by taps";
    const VerifyOutcome outcome = Verify(recorded);
    EXPECT_TRUE(outcome.ok) << outcome.reason;
}

TEST(Replay, OneChangedInputOrLoadoutValueFailsAndForgedLoadoutsAreRefused) {
    const ReplayFile classic = ClassicBotRun();
    const ReplayFile god = GodBotRun();
    struct Case {
        const char* what;
        // Points at one of the two recordings above, which must outlive the table and stay
        // unchanged.
        const ReplayFile* base;
        std::function<void(ReplayFile&)> change;
        const char* code;
    };
    // The value_mismatch cases hold believable values that only playing the run can disprove; the
    // others are refused for what they claim. The hero shows the difference: 2 is an entry of the
    // table and fails by its result, 99 is not and fails as unknown_loadout. The middle input is
    // moved, so the recording needs at least one. Flipping a bit of contentId makes it differ
    // whatever its value is.
    const std::vector<Case> cases = {
        {"a tap one frame later", &classic, [](ReplayFile& r) { r.inputs[r.inputs.size() / 2].frame += 1; }, "value_mismatch"},
        {"a god-run tap one frame earlier", &god, [](ReplayFile& r) { r.inputs[r.inputs.size() / 2].frame -= 1; }, "value_mismatch"},
        {"VIP level 1", &classic, [](ReplayFile& r) { r.loadout.vipLevel = 1; }, "value_mismatch"},
        {"another hero", &classic, [](ReplayFile& r) { r.loadout.decorations[0].second = 2; }, "value_mismatch"},
        {"one more weapon damage", &god, [](ReplayFile& r) { r.loadout.weapon->damage += 1; }, "value_mismatch"},
        {"a claimed score", &classic, [](ReplayFile& r) { r.summary.score += 1; }, "value_mismatch"},
        {"a decoration the table lacks", &classic, [](ReplayFile& r) { r.loadout.decorations[0].second = 99; }, "unknown_loadout"},
        {"a weapon the bag lacks", &god, [](ReplayFile& r) { r.loadout.weapon->name = "神之手"; }, "unknown_loadout"},
        {"a critical rate past the cap", &god, [](ReplayFile& r) { r.loadout.weapon->doubleRate = 0.9f; }, "impossible_stats"},
        {"less health than a new weapon", &god, [](ReplayFile& r) { r.loadout.weapon->maxHealth = 1; }, "impossible_stats"},
        {"another game version", &classic, [](ReplayFile& r) { r.gameVersion = "0.9.0"; }, "version"},
        {"other content", &god, [](ReplayFile& r) { r.contentId ^= 1; }, "version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so exactly one change is on trial and none carries over to
        // the next.
        ReplayFile changed = *c.base;
        c.change(changed);
        const VerifyOutcome outcome = Verify(changed);
        EXPECT_FALSE(outcome.ok);
        // The code is compared, not the full reason, so the wording can change without breaking
        // the table.
        EXPECT_EQ(RefusalCode(outcome.reason), c.code) << outcome.reason;
    }
}

TEST(Replay, TheDataFolderKeepsTheLastTenAndTheBestPerBoard) {
    test::TestEngine env;
    RunRecorder recorder(*env.engine);
    // All twelve runs share one engine, one data folder and one recorder, so they pile up on the
    // same shelf and exceed the number it keeps.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) RunGodAutoplay(*env.engine, "GodGame", seed, 1200);
    const auto recent = ReplayShelf::Recent(env.data.Path());
    ASSERT_EQ(recent.size(), static_cast<std::size_t>(kReplaysKept));
    // The newest comes last, and its number counts the runs made, not the files kept.
    EXPECT_TRUE(recent.back().ends_with("run-000012.fwr")) << recent.back();

    // The best God run of the twelve is the one kept as best, whichever came last.
    int bestKills = 0;
    // Plays the same seeds again in fresh folders to get the expected best without reading the
    // shelf. This needs a run to depend on its seed alone, not on the rewards earlier runs left in
    // the shared folder.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        test::TestEngine other;
        bestKills = std::max(bestKills, RunGodAutoplay(*other.engine, "GodGame", seed, 1200).Kills);
    }
    const auto best = ReadReplay(ReplayShelf::Folder(env.data.Path()) + "/best-God.fwr", nullptr);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->summary.kills, bestKills);

    // A best that cannot be read is kept as it is, not replaced.
    const std::string bestPath = ReplayShelf::Folder(env.data.Path()) + "/best-God.fwr";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next run tries to read the file.
    std::ofstream(bestPath, std::ios::binary | std::ios::trunc) << "not a replay";
    Log::Capture log;
    RunGodAutoplay(*env.engine, "GodGame", 1, 1200);
    std::ifstream in(bestPath, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a replay");
    EXPECT_TRUE(log.Contains("best-God.fwr: kept as it is")) << testing::PrintToString(log.Lines());
}

TEST(Replay, WatchingKeepsRealTimeAndItsKeysPauseSpeedUpAndNeverReachTheRun) {
    const ReplayFile recorded = GodBotRun();
    test::TestEngine env;
    ReplayPlayer player;
    ASSERT_TRUE(player.Begin(*env.engine, recorded, nullptr));
    // The watcher's own keyboard, apart from the engine's input that carries the recorded taps.
    InputState keys;
    ReplayPacer pacer(player);
    // Each window frame lasts as long as the first recorded frame, so the counts below can be
    // exact at real speed.
    const float frame = recorded.frames[0];
    // Returns how many recorded frames went by during the given number of window frames, which is
    // the speed: 60 for 60 is real time, 0 for 30 is paused, 60 for 30 is double.
    auto advance = [&](int windowFrames) {
        const std::size_t before = player.FrameIndex();
        for (int i = 0; i < windowFrames; ++i) pacer.Advance(*env.engine, keys, frame);
        return player.FrameIndex() - before;
    };
    EXPECT_EQ(advance(60), 60u) << "real speed: a recorded frame per frame of its length";
    keys.QueueKeyDown("space");
    EXPECT_EQ(advance(30), 0u) << "paused";
    keys.QueueKeyDown("space");
    // Queued along with the second space, so the pause ends and the speed doubles before the next
    // 30 window frames are counted.
    keys.QueueKeyDown("f");
    EXPECT_EQ(advance(30), 60u) << "twice as fast";
    EXPECT_TRUE(env.engine->Input().TapsThisFrame().empty());
    while (!player.Done()) pacer.Advance(*env.engine, keys, frame);
    // Starts false, so a true below can only come from CurrentRunSummary. The rest of the run was
    // watched at double speed, so equal summaries also show that the pace does not alter the
    // result.
    bool ended = false;
    EXPECT_EQ(CurrentRunSummary(&ended), recorded.summary) << "watching plays the very run";
    EXPECT_TRUE(ended);
}

TEST(Replay, DamagedFilesAreRefusedWithAReason) {
    const std::string bytes = ClassicBotRun().Encode();
    // Four kinds of damage: only the first four characters, the first half of the file, four wrong
    // characters at the start, and the fifth byte set to 9 with everything else intact.
    for (const std::string& damaged : {std::string("FWRP"), bytes.substr(0, bytes.size() / 2), std::string("XXXX") + bytes.substr(4),
                                       bytes.substr(0, 4) + char(9) + bytes.substr(5)}) {
        // New for each file, so a reason left from the one before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ReplayFile::Decode(damaged, &error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace fw
