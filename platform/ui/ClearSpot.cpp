/*
 * Finds a place for a rectangle near a wanted point where it overlaps none of the taken ones.
 * Footprint reduces an object's RectTransforms to one bounding box, a form that fits the taken
 * list. ClearSpot tries the wanted point first, then a grid around it, and checks each candidate
 * with Overlaps.
 */
#include "platform/ui/ClearSpot.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fw {

bool CanvasRect::Overlaps(const CanvasRect& other) const {
    // Strict, so rectangles that only touch do not overlap: widths 4 and 6 with centres 5 apart
    // compare 10 < 10.
    return std::fabs(centre.x - other.centre.x) * 2 < size.x + other.size.x &&
           std::fabs(centre.y - other.centre.y) * 2 < size.y + other.size.y;
}

std::optional<CanvasRect> Footprint(const GameObject& object) {
    std::optional<CanvasRect> all;
    Vector2 low, high;
    for (const RectTransform* rect : object.GetComponentsInChildren<RectTransform>()) {
        const Vector2 c = rect->CanvasCentre(), half = rect->CanvasSize() * 0.5f;
        // The first rectangle seeds the bounds; starting from a fixed point would stretch the box
        // to it.
        if (!all) {
            low = c - half;
            high = c + half;
            all = CanvasRect{};
            continue;
        }
        low = {std::min(low.x, c.x - half.x), std::min(low.y, c.y - half.y)};
        high = {std::max(high.x, c.x + half.x), std::max(high.y, c.y + half.y)};
    }
    if (all) *all = CanvasRect{(low + high) * 0.5f, high - low};
    return all;
}

std::optional<Vector2> ClearSpot(Vector2 wanted, Vector2 size, const std::vector<CanvasRect>& taken,
                                 const CanvasRect& centres, float step) {
    assert(step > 0);
    // These limits hold the centre only, so the placed rectangle may reach past them by half its
    // size.
    const Vector2 low = centres.centre - centres.size * 0.5f, high = centres.centre + centres.size * 0.5f;
    const auto clear = [&](Vector2 at) {
        const CanvasRect here{at, size};
        return std::none_of(taken.begin(), taken.end(), [&](const CanvasRect& r) { return here.Overlaps(r); });
    };
    const auto inside = [&](Vector2 at) { return at.x >= low.x && at.x <= high.x && at.y >= low.y && at.y <= high.y; };
    if (inside(wanted) && clear(wanted)) return wanted;
    // Grid points keep their offsets from the wanted place whole steps, so a clear place is as
    // near as the grid allows; the scan order breaks ties, which keeps the choice repeatable.
    const int left = static_cast<int>(std::floor((low.x - wanted.x) / step)), right = static_cast<int>(std::ceil((high.x - wanted.x) / step));
    // Rounded outward to cover the whole area: -25 at step 10 gives -3, and inside() drops the
    // overshoot.
    const int down = static_cast<int>(std::floor((low.y - wanted.y) / step)), up = static_cast<int>(std::ceil((high.y - wanted.y) / step));
    std::optional<Vector2> best;
    float bestDistance = 0;
    for (int j = down; j <= up; ++j)
        for (int i = left; i <= right; ++i) {
            const Vector2 at{wanted.x + static_cast<float>(i) * step, wanted.y + static_cast<float>(j) * step};
            const float distance = static_cast<float>(i * i + j * j);
            // The cheap distance test comes first and spares the scan of taken; >= lets the
            // earlier point win a tie.
            if ((best && distance >= bestDistance) || !inside(at) || !clear(at)) continue;
            best = at;
            bestDistance = distance;
        }
    // Empty when no grid point is clear, even if a gap lies between grid points.
    return best;
}

}  // namespace fw
