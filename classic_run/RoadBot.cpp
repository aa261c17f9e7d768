#include "classic_run/RoadBot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kRoadTag = "Road";
constexpr long kStartRetryFrames = 10;  // a start tap that did not take is tried again
constexpr int kPlanCells = 64;          // how far along the laid road a corner is looked for
constexpr std::size_t kMinPrune = 256;  // cells indexed before gone ones are first swept out

using Cell = std::pair<int, int>;  // x, z of a road cell's centre, in cells

std::uint64_t CellKey(int x, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
}
Cell CellOf(Vector3 p, float L) {
    return Cell{static_cast<int>(std::lround(p.x / L)), static_cast<int>(std::lround(p.z / L))};
}
// What a search of the scene by tag would find: the object and every object above it active
// and not on their way out.
bool Findable(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->Parent())
        if (!t->gameObject().ActiveSelf() || t->gameObject().DestroyQueued()) return false;
    return true;
}
}  // namespace

void RoadBot::Update() {
    if (Time::TimeScale() == 0) {
        PressStart();
        return;
    }
    WalkerView w;
    if (!Walker(w) || w.speed <= 0) return;
    const float L = cellLength_;
    auto cellAt = [L](Vector3 p) { return CellOf(p, L); };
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
        IndexNewCells();
        auto laid = [this](Cell c) { return Laid(c.first, c.second); };
        auto next = [&](Cell c) { return alongZ ? Cell{c.first, c.second + 1} : Cell{c.first + 1, c.second}; };
        auto beside = [&](Cell c) { return alongZ ? Cell{c.first + 1, c.second} : Cell{c.first, c.second + 1}; };
        // Walk the laid road ahead, cell by cell, up to the first corner; stop where the road is
        // not laid yet. A corner is planned while still ahead, so an early tap can come early.
        for (int guard = 0; guard < kPlanCells; ++guard) {
            const Cell cell = next(Cell{anchorX_, anchorZ_});
            if (!laid(cell)) break;
            const Cell ahead = next(cell), side = beside(cell);
            const bool canAhead = laid(ahead), canSide = laid(side);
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

void RoadBot::IndexNewCells() {
    const Scene& scene = Engine::Current().ActiveScene();
    if (cellsScene_ != scene.Id()) {
        cells_.clear();
        cellsScene_ = scene.Id();
        cellsSerial_ = 0;
        cellsPruneAt_ = kMinPrune;
    }
    // Road cells are placed where they stay, so a cell is filed once, by its first component.
    cellsSerial_ = scene.ForEachComponentSince(cellsSerial_, [&](Component& c) {
        GameObject& o = c.gameObject();
        if (o.tag != kRoadTag || o.Components().front().get() != &c) return;
        const Cell cell = CellOf(o.transform().Position(), cellLength_);
        cells_[CellKey(cell.first, cell.second)].emplace_back(&o);
    });
    if (cells_.size() < cellsPruneAt_) return;
    for (auto it = cells_.begin(); it != cells_.end();) {
        std::erase_if(it->second, [](const Ref<GameObject>& o) { return !o; });
        it = it->second.empty() ? cells_.erase(it) : std::next(it);
    }
    cellsPruneAt_ = std::max(kMinPrune, cells_.size() * 2);
}

bool RoadBot::Laid(int x, int z) const {
    const auto found = cells_.find(CellKey(x, z));
    if (found == cells_.end()) return false;
    for (const Ref<GameObject>& ref : found->second) {
        const GameObject* o = ref.Get();
        if (o && o->tag == kRoadTag && Findable(*o) && CellOf(o->transform().Position(), cellLength_) == Cell{x, z})
            return true;
    }
    return false;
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
