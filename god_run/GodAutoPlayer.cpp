/*
 * Plays god-slaying runs without a player and reports how they went. RunGodAutoplay seeds the
 * engine, loads the scene, adds the bot and steps frames of fixed length until the run controller
 * drops GameStatus, then reads the score from its GodResult. The bot's overrides tell RoadBot
 * where the walker is and which fork arm holds a pickup. RunGodAutoplayBatch repeats this with
 * consecutive seeds, prints a line per run and closes with the win rate and the medians.
 */
#include "god_run/GodAutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "classic_run/AutoPlayer.h"
#include "god_run/GodAutoMove.h"
#include "god_run/GodGameControl.h"
#include "god_run/GodInitiate.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
const char* const kControllerTag = "GodGameController";
const char* const kPickupTag = "Pickup";

// Compares the nearest cell indices on x and z and ignores height. With cells two units long, x =
// 3.2 and x = 4.9 both round to index 2 and match, while 5.1 rounds to 3.
bool SameCell(Vector3 a, Vector3 b) {
    const float L = GodInitiate::kCellLength;
    return std::lround(a.x / L) == std::lround(b.x / L) && std::lround(a.z / L) == std::lround(b.z / L);
}
}  // namespace

GodAutoPlayer::GodAutoPlayer() : RoadBot(GodInitiate::kCellLength) {}

bool GodAutoPlayer::IsGodRunScene(Engine& engine) {
    GameObject* controller = engine.ActiveScene().FindWithTag(kControllerTag);
    return controller && controller->GetComponent<GodGameControl>();
}

bool GodAutoPlayer::Walker(WalkerView& view) {
    GodGameControl* gc = TagLookup<GodGameControl>(kControllerTag);
    GameObject* player = FindWithTag("Player");
    GodAutoMove* walker = player ? player->GetComponent<GodAutoMove>() : nullptr;
    if (!gc || !gc->GameStatus || !walker) return false;
    const Transform& t = player->transform();
    // Direction is in the walker's own frame, so the rotation turns it into a world direction.
    view = {t.Position(), t.Rotation() * walker->Direction, walker->MoveSpeed};
    return true;
}

int GodAutoPlayer::ArmValue(Vector3 cellCentre) {
    for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag(kPickupTag))
        if (SameCell(o->transform().Position(), cellCentre)) return 1;
    return 0;
}

std::string Summary(const GodAutoPlayResult& r) {
    return "scene=" + r.Scene + " seed=" + std::to_string(r.Seed) + " result=" + r.Result +
           " kills=" + NumberText::Int(r.Kills) + "/" + NumberText::Int(r.Gods) +
           " seconds=" + NumberText::Fixed(r.Seconds, 2) + " taps=" + NumberText::Int(r.Taps) +
           " chances=" + NumberText::Int(r.Chances) + " exp=" + NumberText::General(r.Exp);
}

GodAutoPlayResult RunGodAutoplay(Engine& engine, const std::string& scene, std::uint64_t seed,
                                 float maxSeconds, float errorMs) {
    GodAutoPlayResult result;
    result.Seed = seed;
    result.Scene = scene;
    // This stays the result when the scene does not load, no controller starts within the frames
    // given, or the god list is empty.
    result.Result = "NoRun";
    // Seeded before the load, so that random draws made while the scene loads and starts also
    // follow the seed.
    engine.Random().Seed(seed);
    // A run before this one ended with the time stopped; the start panel stops it again itself.
    engine.Clock().timeScale = 1;
    if (!engine.LoadSceneNow(scene)) return result;
    auto* bot = engine.ActiveScene().CreateObject("AutoPlayer")->AddComponent<GodAutoPlayer>();
    bot->TimingErrorMs = errorMs;
    bot->ErrorSeed = seed;

    const long frames = std::lround(maxSeconds / kAutoplayFrame);
    GodGameControl* gc = nullptr;
    bool ended = false;
    for (long i = 0; i < frames && !ended; ++i) {
        engine.Frame(kAutoplayFrame);
        gc = TagLookup<GodGameControl>(kControllerTag);
        // GR is made in the controller's Start, so testing it keeps a controller that has not
        // started yet from passing for a run that has ended.
        ended = gc && gc->GR && !gc->GameStatus;
    }
    if (!gc || !gc->GR) return result;
    const GodResult& gr = *gc->GR;
    result.Gods = gc->GodTotal();
    // With no gods the test below would read 0 kills of 0 as a win.
    if (result.Gods == 0) return result;
    result.Result = !ended ? "Unfinished" : gr.Kill >= result.Gods ? "Won" : "Lost";
    result.Kills = gr.Kill;
    result.Seconds = gr.LiveTime;
    result.Taps = gr.Click;
    result.Chances = gr.AC;
    result.Exp = gr.Exp;
    return result;
}

}  // namespace fw

namespace fw {
namespace {
constexpr float kMaxRunSeconds = 1200;  // far beyond what the weapon's health lasts

// Sorts its own copy, so the caller's vector keeps its order. An even count gives the upper of the
// two middle values: {4, 1, 3, 2} gives 3. An empty vector gives zero.
template <class T>
T Median(std::vector<T> v) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

bool IsGodRunScene(Engine& engine, const std::string& scene) {
    return engine.LoadSceneNow(scene) && GodAutoPlayer::IsGodRunScene(engine);
}

int RunGodAutoplayBatch(Engine& engine, const std::string& scene, std::uint64_t seed, int runs,
                        std::ostream& out, float errorMs) {
    int wins = 0, ended = 0;
    std::vector<float> seconds, wonSeconds, lostSeconds;
    std::vector<int> kills;
    for (int i = 0; i < runs; ++i) {
        const GodAutoPlayResult r =
            RunGodAutoplay(engine, scene, seed + static_cast<std::uint64_t>(i), kMaxRunSeconds, errorMs);
        out << Summary(r) << "\n";
        if (r.Result == "Won") ++wins;
        if (r.Result == "Won" || r.Result == "Lost") ++ended;
        seconds.push_back(r.Seconds);
        (r.Result == "Won" ? wonSeconds : lostSeconds).push_back(r.Seconds);
        kills.push_back(r.Kills);
    }
    const float slowestWin = wonSeconds.empty() ? 0.f : *std::max_element(wonSeconds.begin(), wonSeconds.end());
    out << "runs=" << runs << " wins=" << wins
        << " win-rate=" << NumberText::Fixed(runs ? 100.0 * wins / runs : 0.0, 0)
        << "% median-kills=" << Median(kills) << " median-seconds=" << NumberText::Fixed(Median(seconds), 1)
        << " won-median-seconds=" << NumberText::Fixed(Median(wonSeconds), 1)
        << " won-slowest-seconds=" << NumberText::Fixed(slowestWin, 1)
        << " lost-median-seconds=" << NumberText::Fixed(Median(lostSeconds), 1) << "\n";
    // A loss counts as an end, so a batch without a win still returns 0; one Unfinished or NoRun
    // run makes it 1.
    return ended == runs ? 0 : 1;
}

}  // namespace fw
