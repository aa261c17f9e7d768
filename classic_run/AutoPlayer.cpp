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
    const Cell here = CellAt(p);
    const Cell decided{decidedX_, decidedZ_};
    // A frame longer than the last one can carry the walker past a centre into the next cell
    // before it was decided; it is most often still standing on that cell, so it is decided now.
    const bool passed = hasSeen_ && here != Cell{seenX_, seenZ_} && !(hasDecided_ && Cell{seenX_, seenZ_} == decided);
    const Cell at = passed ? Cell{seenX_, seenZ_} : here;
    hasSeen_ = true;
    seenX_ = at.first;
    seenZ_ = at.second;
    if (!passed) {
        if (hasDecided_ && here == decided) return;
        // Distance still to go to this cell's centre; the next move covers `step`.
        const float toCentre = alongZ ? static_cast<float>(here.second) - p.z : static_cast<float>(here.first) - p.x;
        const float step = walker->MoveSpeed * Time::DeltaTime();
        if (toCentre > step * 0.5f) return;
    }
    hasDecided_ = true;
    decidedX_ = at.first;
    decidedZ_ = at.second;

    std::set<Cell> road;
    for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag(kRoadTag)) road.insert(CellAt(o->transform().Position()));
    const Cell ahead = alongZ ? Cell{at.first, at.second + 1} : Cell{at.first + 1, at.second};
    const Cell side = alongZ ? Cell{at.first + 1, at.second} : Cell{at.first, at.second + 1};
    const bool canAhead = road.contains(ahead), canSide = road.contains(side);

    bool turn = false;
    if (canAhead && canSide) {
        // A fork: the better pickup wins; on a tie the straight (+z) arm.
        const int valueAhead = PickupValueAt(ahead), valueSide = PickupValueAt(side);
        const bool wantAhead = valueAhead != valueSide ? valueAhead > valueSide : alongZ;
        turn = !wantAhead;
    } else {
        turn = !canAhead && canSide;
    }
    if (turn) {
        Engine::Current().Input().QueueTap(TapPoint);
        ++Taps;
    }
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
    f.Field("TapPoint", &AutoPlayer::TapPoint).Field("StartButton", &AutoPlayer::StartButton).Field("Taps", &AutoPlayer::Taps);
}

std::string Summary(const AutoPlayResult& r) {
    return "seed=" + std::to_string(r.Seed) + " result=" + r.Result + " score=" + NumberText::General(r.Score) +
           " stage=" + NumberText::Int(r.Stage) + " seconds=" + NumberText::Fixed(r.Seconds, 2) +
           " taps=" + NumberText::Int(r.Taps);
}

AutoPlayResult RunClassicAutoplay(Engine& engine, std::uint64_t seed, float maxSeconds) {
    AutoPlayResult result;
    result.Seed = seed;
    result.Result = "NoRun";
    engine.Random().Seed(seed);
    // A run before this one ended with the time stopped; the start panel stops it again itself.
    engine.Clock().timeScale = 1;
    if (!engine.LoadSceneNow(kScene)) return result;
    engine.ActiveScene().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();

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
    return result;
}

}  // namespace fw
