#include "classic_run/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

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
const char* const kRoadTag = "Road";
const char* const kPickupTag = "Pickup";
constexpr long kStartRetryFrames = 10;  // a start tap that did not take is tried again

using Cell = std::pair<int, int>;  // x, z of a road cell's centre

Cell CellAt(Vector3 p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))}; }

// 2 for a buff, 1 for a speed change, 0 for a debuff or nothing.
int ArmValue(const std::string& kind) {
    if (kind == "Multiple" || kind == "MultipleRateAdd") return 2;
    if (kind == "Accelerate" || kind == "Slow") return 1;
    return 0;
}

int PickupValueAt(Cell cell) {
    int best = 0;
    for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag(kPickupTag))
        if (CellAt(o->transform().Position()) == cell)
            if (auto* r = o->GetComponent<RewardObject>()) best = std::max(best, ArmValue(r->BuffType));
    return best;
}
}  // namespace

void AutoPlayer::Update() {
    if (Time::TimeScale() == 0) {
        PressStart();
        return;
    }
    GameControl* gc = TagLookup<GameControl>("GameController");
    GameObject* player = FindWithTag("Player");
    AutoMove* walker = player ? player->GetComponent<AutoMove>() : nullptr;
    if (!gc || !gc->GameStatus || !walker || walker->MoveSpeed <= 0) return;

    Transform& t = player->transform();
    const Vector3 p = t.Position();
    const Vector3 world = t.Rotation() * walker->Direction;
    const bool alongZ = std::fabs(world.z) > std::fabs(world.x);
    if (!hasAnchor_) {
        const Cell here = CellAt(p);
        anchorX_ = here.first;
        anchorZ_ = here.second;
        hasAnchor_ = true;
    }
    const float speed = walker->MoveSpeed;
    const float step = speed * Time::DeltaTime();
    // Distance still to go to a cell's centre along the walking direction.
    auto toCentre = [&](Cell c) { return alongZ ? static_cast<float>(c.second) - p.z : static_cast<float>(c.first) - p.x; };

    if (!pending_) {
        std::set<Cell> road;
        for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag(kRoadTag)) road.insert(CellAt(o->transform().Position()));
        auto next = [&](Cell c) { return alongZ ? Cell{c.first, c.second + 1} : Cell{c.first + 1, c.second}; };
        auto beside = [&](Cell c) { return alongZ ? Cell{c.first + 1, c.second} : Cell{c.first, c.second + 1}; };
        // Walk the laid road ahead, cell by cell, up to the first corner; stop where the road
        // is not laid yet. A corner is planned while still ahead, so an early tap can come early.
        for (int guard = 0; guard < 64; ++guard) {
            const Cell cell = next(Cell{anchorX_, anchorZ_});
            if (!road.contains(cell)) break;
            const Cell ahead = next(cell), side = beside(cell);
            const bool canAhead = road.contains(ahead), canSide = road.contains(side);
            if (!canAhead && !canSide) break;
            bool turn = !canAhead;
            if (canAhead && canSide) {
                // A fork: the better pickup wins; on a tie the straight (+z) arm.
                const int valueAhead = PickupValueAt(ahead), valueSide = PickupValueAt(side);
                turn = !(valueAhead != valueSide ? valueAhead > valueSide : alongZ);
            }
            if (turn) {
                pending_ = true;
                pendingX_ = cell.first;
                pendingZ_ = cell.second;
                pendingError_ = DrawError();
                break;
            }
            anchorX_ = cell.first;
            anchorZ_ = cell.second;
        }
    }
    if (!pending_) return;
    // The next move covers `step`: tap when it would carry the walker further from the point
    // the tap is meant for (the centre, shifted by this tap's error) than stopping short does.
    // A long frame that carried the walker past that point taps at once.
    if (toCentre(Cell{pendingX_, pendingZ_}) + pendingError_ * speed > step * 0.5f) return;
    Engine::Current().Input().QueueTap(TapPoint);
    ++Taps;
    pending_ = false;
    anchorX_ = pendingX_;
    anchorZ_ = pendingZ_;
}

float AutoPlayer::DrawError() {
    if (TimingErrorMs <= 0) return 0;
    if (!errorSeeded_) {
        errorState_ = ErrorSeed;
        errorSeeded_ = true;
    }
    // SplitMix64 and Box-Muller: the same errors from the same seed on every standard library.
    auto uniform = [this] {
        std::uint64_t z = (errorState_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;  // (0, 1)
    };
    const double u1 = uniform(), u2 = uniform();
    const double normal = std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    return static_cast<float>(normal * TimingErrorMs / 1000.0);
}

void AutoPlayer::PressStart() {
    const long frame = Time::FrameCount();
    if (startTapFrame_ >= 0 && frame - startTapFrame_ < kStartRetryFrames) return;
    GameObject* button = Engine::Current().ActiveScene().FindPath(StartButton);
    if (!button || !button->ActiveInHierarchy()) return;
    auto* rect = button->GetComponent<RectTransform>();
    if (!rect) return;
    Engine::Current().Input().QueueTap(rect->CanvasCentre());
    startTapFrame_ = frame;
}

void AutoPlayer::Describe(Fields<AutoPlayer>& f) {
    f.Field("TapPoint", &AutoPlayer::TapPoint)
        .Field("StartButton", &AutoPlayer::StartButton)
        .Field("Taps", &AutoPlayer::Taps)
        .Field("TimingErrorMs", &AutoPlayer::TimingErrorMs);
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
        ended = gc && gc->GR && !gc->GameStatus;
    }
    if (!gc || !gc->GR) return result;
    if (gc->TotalGoal == 0) return result;
    const GameResult& gr = *gc->GR;
    result.Result = !ended ? "Unfinished" : gc->GoalStage > gc->TotalGoal ? "Succeed" : "Fail";
    result.Score = ended ? gr.Score : gc->Score;
    result.Stage = std::min(gc->GoalStage, gc->TotalGoal);
    result.Seconds = gr.Live;
    result.Taps = static_cast<int>(gr.Click);
    result.Fell = result.Result == "Fail" && gc->Player && gc->Player->transform().Position().y <= -2;  // the run controller's fall height
    return result;
}

}  // namespace fw
