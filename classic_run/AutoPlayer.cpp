/*
 * Plays the classic run without a person, in fixed time steps and from a given seed, and reports
 * how it went. RunClassicAutoplay loads the scene, adds the bot and advances the engine until the
 * run ends or the time is up, then fills the result from the run controller. Walker and ArmValue
 * read the live scene: where the character is and heads, and how good the pickup on a cell is.
 */
#include "classic_run/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "classic_run/AutoMove.h"
#include "classic_run/GameControl.h"
#include "classic_run/RewardObject.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kScene = "ClassicGame";
const char* const kPickupTag = "Pickup";

// 2 for a buff, 1 for a speed change, 0 for a debuff or nothing.
int KindValue(const std::string& kind) {
    if (kind == "Multiple" || kind == "MultipleRateAdd") return 2;
    if (kind == "Accelerate" || kind == "Slow") return 1;
    return 0;
}

bool SameCell(Vector3 a, Vector3 b) { return std::lround(a.x) == std::lround(b.x) && std::lround(a.z) == std::lround(b.z); }
}  // namespace

bool AutoPlayer::Walker(WalkerView& view) {
    GameControl* gc = TagLookup<GameControl>("GameController");
    GameObject* player = FindWithTag("Player");
    AutoMove* walker = player ? player->GetComponent<AutoMove>() : nullptr;
    // Outside a run in play the view is left as it was, so callers must check the result first.
    if (!gc || !gc->GameStatus || !walker) return false;
    const Transform& t = player->transform();
    view = {t.Position(), t.Rotation() * walker->Direction, walker->MoveSpeed};
    return true;
}

int AutoPlayer::ArmValue(Vector3 cellCentre) {
    int best = 0;
    // With several pickups on the cell the best one counts; a cell with only debuffs rates 0, like
    // an empty one.
    for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag(kPickupTag))
        if (SameCell(o->transform().Position(), cellCentre))
            if (auto* r = o->GetComponent<RewardObject>()) best = std::max(best, KindValue(r->BuffType));
    return best;
}

std::string Summary(const AutoPlayResult& r) {
    return "seed=" + std::to_string(r.Seed) + " result=" + r.Result + " score=" + NumberText::General(r.Score) +
           " stage=" + NumberText::Int(r.Stage) + " seconds=" + NumberText::Fixed(r.Seconds, 2) +
           " taps=" + NumberText::Int(r.Taps) + (r.Fell ? " fell" : "");
}

AutoPlayResult RunClassicAutoplay(Engine& engine, std::uint64_t seed, float maxSeconds, float errorMs) {
    AutoPlayResult result;
    result.Seed = seed;
    result.Result = "NoRun";
    // Seeded before the scene loads, so that draws made from this generator while loading follow
    // the seed too.
    engine.Random().Seed(seed);
    // A run before this one ended with the time stopped; the start panel stops it again itself.
    engine.Clock().timeScale = 1;
    if (!engine.LoadSceneNow(kScene)) return result;
    auto* bot = engine.ActiveScene().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
    bot->TimingErrorMs = errorMs;
    bot->ErrorSeed = seed;

    const long frames = std::lround(maxSeconds / kAutoplayFrame);
    GameControl* gc = nullptr;
    bool ended = false;
    for (long i = 0; i < frames && !ended; ++i) {
        engine.Frame(kAutoplayFrame);
        gc = TagLookup<GameControl>("GameController");
        // Without GR a false GameStatus means the run has not begun, so both are needed to tell
        // that it ended.
        ended = gc && gc->GR && !gc->GameStatus;
    }
    if (!gc || !gc->GR) return result;
    if (gc->TotalGoal == 0) return result;
    const GameResult& gr = *gc->GR;
    result.Result = !ended ? "Unfinished" : gc->GoalStage > gc->TotalGoal ? "Succeed" : "Fail";
    result.Score = ended ? gr.Score : gc->Score;
    // GoalStage goes past TotalGoal once the last goal is met: with 5 goals it would be 6, and the
    // stage is reported as 5.
    result.Stage = std::min(gc->GoalStage, gc->TotalGoal);
    result.Seconds = gr.Live;
    result.Taps = static_cast<int>(gr.Click);
    result.Fell = result.Result == "Fail" && gc->Player && gc->Player->transform().Position().y <= -2;  // the run controller's fall height
    return result;
}

}  // namespace fw
