#include "classic_run/RoadBot.h"

#include <cmath>
#include <set>
#include <utility>

#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kRoadTag = "Road";
constexpr long kStartRetryFrames = 10;  // a start tap that did not take is tried again

using Cell = std::pair<int, int>;  // x, z of a road cell's centre, in cells
}  // namespace

void RoadBot::Update() {
    if (Time::TimeScale() == 0) {
        PressStart();
        return;
    }
    WalkerView w;
    if (!Walker(w) || w.speed <= 0) return;
    const float L = cellLength_;
    auto cellAt = [L](Vector3 p) {
        return Cell{static_cast<int>(std::lround(p.x / L)), static_cast<int>(std::lround(p.z / L))};
    };
    auto centreOf = [L](Cell c) {
        return Vector3{static_cast<float>(c.first) * L, 0, static_cast<float>(c.second) * L};
    };

    const Vector3 p = w.position;
    const bool alongZ = std::fabs(w.direction.z) > std::fabs(w.direction.x);
    const Cell here = cellAt(p);
    const Cell decided{decidedX_, decidedZ_};
    // A frame longer than the last one can carry the walker past a centre into the next cell
    // before it was decided; it is most often still standing on that cell, so it is decided now.
    const bool passed =
        hasSeen_ && here != Cell{seenX_, seenZ_} && !(hasDecided_ && Cell{seenX_, seenZ_} == decided);
    const Cell at = passed ? Cell{seenX_, seenZ_} : here;
    hasSeen_ = true;
    seenX_ = at.first;
    seenZ_ = at.second;
    if (!passed) {
        if (hasDecided_ && here == decided) return;
        // Distance still to go to this cell's centre; the next move covers `step`.
        const Vector3 centre = centreOf(here);
        const float toCentre = alongZ ? centre.z - p.z : centre.x - p.x;
        const float step = w.speed * Time::DeltaTime();
        if (toCentre > step * 0.5f) return;
    }
    hasDecided_ = true;
    decidedX_ = at.first;
    decidedZ_ = at.second;

    std::set<Cell> road;
    for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag(kRoadTag))
        road.insert(cellAt(o->transform().Position()));
    const Cell ahead = alongZ ? Cell{at.first, at.second + 1} : Cell{at.first + 1, at.second};
    const Cell side = alongZ ? Cell{at.first + 1, at.second} : Cell{at.first, at.second + 1};
    const bool canAhead = road.contains(ahead), canSide = road.contains(side);

    bool turn = false;
    if (canAhead && canSide) {
        // A fork: the better arm wins; on a tie the straight (+z) arm.
        const int valueAhead = ArmValue(centreOf(ahead)), valueSide = ArmValue(centreOf(side));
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

void RoadBot::PressStart() {
    const long frame = Time::FrameCount();
    if (startTapFrame_ >= 0 && frame - startTapFrame_ < kStartRetryFrames) return;
    GameObject* button = Engine::Current().ActiveScene().FindPath(StartButton);
    if (!button || !button->ActiveInHierarchy()) return;
    auto* rect = button->GetComponent<RectTransform>();
    if (!rect) return;
    Engine::Current().Input().QueueTap(rect->CanvasCentre());
    startTapFrame_ = frame;
}

}  // namespace fw
