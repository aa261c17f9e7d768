/*
 * Plays classic runs with the autoplay bot and prints how they went. RunAutoplayBatch plays
 * several runs and closes with totals and medians; RunDemo steps one run itself and prints a line
 * when the state it watches differs from the copy kept from earlier frames. Both write to the
 * given stream and return 0 when the runs came to an end, otherwise 1.
 */
#include "app/Demo.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "classic_run/AutoPlayer.h"
#include "classic_run/GameControl.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {

// Ten minutes is far beyond any run the stage table allows.
constexpr float kMaxRunSeconds = 600;

// Sorts its own copy, so the caller's order is kept. An even count yields the upper of the two
// middle values: 1, 2, 3, 4 gives 3. No values give T{}, which prints as 0.
template <class T>
T Median(std::vector<T> v) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int RunAutoplayBatch(Engine& engine, std::uint64_t seed, int runs, float errorMs, std::ostream& out) {
    int wins = 0, ended = 0, falls = 0;
    std::vector<float> seconds, scores;
    std::vector<int> stages;
    for (int i = 0; i < runs; ++i) {
        // Each run has its own seed, so a single run from the batch can be repeated by starting at
        // its seed.
        const AutoPlayResult r = RunClassicAutoplay(engine, seed + static_cast<std::uint64_t>(i), kMaxRunSeconds, errorMs);
        out << Summary(r) << "\n";
        if (r.Result == "Succeed") ++wins;
        if (r.Fell) ++falls;
        // Any other result counts as a run that never ended, and one such run is enough to make
        // the return value 1.
        if (r.Result == "Succeed" || r.Result == "Fail") ++ended;
        seconds.push_back(r.Seconds);
        scores.push_back(r.Score);
        stages.push_back(r.Stage);
    }
    // The test on runs avoids a division by zero; an empty batch reports a rate of 0.
    out << "runs=" << runs << " wins=" << wins << " win-rate=" << NumberText::Fixed(runs ? 100.0 * wins / runs : 0.0, 0)
        << "% falls=" << falls << " median-seconds=" << NumberText::Fixed(Median(seconds), 1) << " median-score=" << NumberText::Fixed(Median(scores), 0)
        << " median-stage=" << Median(stages) << "\n";
    return ended == runs ? 0 : 1;
}

int RunDemo(Engine& engine, std::uint64_t seed, std::ostream& out) {
    // Seeding comes before the load, so random numbers drawn while the scene starts already follow
    // the seed.
    engine.Random().Seed(seed);
    engine.Clock().timeScale = 1;
    if (!engine.LoadSceneNow("ClassicGame")) {
        out << "demo: the classic run scene could not be loaded (see the log)\n";
        return 1;
    }
    // The bot lives in the active scene, so it can only be added once the load has succeeded.
    engine.ActiveScene().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
    out << "demo: a classic run played by the autoplay bot, seed " << seed << "\n";

    int stage = 0, buffs = 0, debuffs = 0, speeds = 0;
    bool event = false, started = false;
    // The limit is counted in simulated frames, not real time. Frames skipped below for want of a
    // controller use it up too.
    const long frames = static_cast<long>(kMaxRunSeconds / kAutoplayFrame);
    for (long i = 0; i < frames; ++i) {
        engine.Frame(kAutoplayFrame);
        GameControl* gc = TagLookup<GameControl>("GameController");
        if (!gc || !gc->GR) continue;
        const GameResult& gr = *gc->GR;
        const std::string at = NumberText::Fixed(gr.Live, 1) + "s ";
        const std::string score = " score " + NumberText::Fixed(gc->Score, 0);
        if (!started && gr.Live > 0) {
            started = true;
            out << at << "the start panel is tapped: the run begins (goal " << NumberText::General(gc->GoalScore[1])
                << ", " << NumberText::Fixed(gc->RemainingTime, 0) << " s on the clock)\n";
        }
        // Stage 0 means none seen yet, so the first stage is stored without a "reached" line.
        if (gc->GoalStage != stage && gc->GameStatus) {
            if (stage != 0)
                out << at << "stage " << gc->GoalStage << " reached," << score << ", "
                    << NumberText::Fixed(gc->RemainingTime, 1) << " s left\n";
            stage = gc->GoalStage;
        }
        if (gc->EventStatus != event) {
            event = gc->EventStatus;
            out << at << (event ? "a special event starts: bonus pickups on the road" : "the special event ends") << "\n";
        }
        // One line is printed even if several counters changed in the same frame, naming the first
        // in the order buff, debuff, speed. All three copies are then updated, so the others are
        // not reported a frame later.
        if (gr.Buff != buffs || gr.Debuff != debuffs || gr.Speed != speeds) {
            const char* what = gr.Buff != buffs ? "a buff" : gr.Debuff != debuffs ? "a debuff" : "a speed pickup";
            out << at << "picked up " << what << ":" << score << ", " << NumberText::Fixed(gc->MultipleRate, 2)
                << " per second, speed " << NumberText::Fixed(gc->MoveSpeed, 2) << "\n";
            buffs = gr.Buff;
            debuffs = gr.Debuff;
            speeds = gr.Speed;
        }
        // Without the started flag, a GameStatus that is false before the run begins would be
        // taken for its end.
        if (started && !gc->GameStatus) {
            // Winning means the stage has moved past the last goal: with a TotalGoal of 5, stage 6
            // is a win and stage 5 a loss.
            const bool won = gc->GoalStage > gc->TotalGoal;
            out << at << (won ? "the last goal is reached: the run is won" : "the run is lost") << "," << score << ", "
                << static_cast<int>(gr.Click) << " taps\n";
            return 0;
        }
    }
    out << "demo: the run did not end within " << kMaxRunSeconds << " s\n";
    return 1;
}

}  // namespace fw
