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
constexpr int kPlanCells = 64;          // how far along the laid road a corner is looked for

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
    if (!hasAnchor_) {
        const Cell here = cellAt(p);
        anchorX_ = here.first;
        anchorZ_ = here.second;
        hasAnchor_ = true;
    }
    if (!pending_) {
        std::set<Cell> road;
        for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag(kRoadTag))
            road.insert(cellAt(o->transform().Position()));
        auto next = [&](Cell c) { return alongZ ? Cell{c.first, c.second + 1} : Cell{c.first + 1, c.second}; };
        auto beside = [&](Cell c) { return alongZ ? Cell{c.first + 1, c.second} : Cell{c.first, c.second + 1}; };
        // Walk the laid road ahead, cell by cell, up to the first corner; stop where the road is
        // not laid yet. A corner is planned while still ahead, so an early tap can come early.
        for (int guard = 0; guard < kPlanCells; ++guard) {
            const Cell cell = next(Cell{anchorX_, anchorZ_});
            if (!road.contains(cell)) break;
            const Cell ahead = next(cell), side = beside(cell);
            const bool canAhead = road.contains(ahead), canSide = road.contains(side);
            if (!canAhead && !canSide) break;
            bool turn = !canAhead;
            if (canAhead && canSide) {
                // A fork: the better arm wins; on a tie the straight (+z) arm.
                const int valueAhead = ArmValue(centreOf(ahead)), valueSide = ArmValue(centreOf(side));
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
    // A long frame that carried the walker past the point it aims at taps at once.
    const Vector3 centre = centreOf(Cell{pendingX_, pendingZ_});
    const float toCentre = alongZ ? centre.z - p.z : centre.x - p.x;
    const float step = w.speed * Time::DeltaTime();
    if (toCentre + pendingError_ * w.speed > step * 0.5f) return;
    Engine::Current().Input().QueueTap(TapPoint);
    ++Taps;
    pending_ = false;
    anchorX_ = pendingX_;
    anchorZ_ = pendingZ_;
}

float RoadBot::DrawError() {
    if (!errorSeeded_) {
        error_ = TimingError(TimingErrorMs, ErrorSeed);
        errorSeeded_ = true;
    }
    return error_.Draw();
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
