// Finding room on the canvas: the place nearest to a wanted one where a widget covers none of
// the rectangles already there. Notices use it to stay off the controls, the endless run to keep
// its fruits (and their labels) apart.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Math.h"

namespace fw {

class GameObject;

struct CanvasRect {
    Vector2 centre;  // canvas units
    Vector2 size;    // full width and height

    bool Overlaps(const CanvasRect& other) const;  // touching edges do not overlap
};

// The rectangle an object and everything under it take on the canvas (their RectTransforms'
// union), or none when nothing under it has a RectTransform.
std::optional<CanvasRect> Footprint(const GameObject& object);

// Where to put the centre of a rectangle of `size`, as near to `wanted` as a grid of `step`
// around it allows, so that it overlaps none of `taken`. The centre stays within `centres`
// (a zero width or height keeps it on that line). `wanted` itself comes first when it is clear;
// none when every place is taken. step must be positive.
std::optional<Vector2> ClearSpot(Vector2 wanted, Vector2 size, const std::vector<CanvasRect>& taken,
                                 const CanvasRect& centres, float step);

}  // namespace fw
