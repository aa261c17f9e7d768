// The tap marker both runs show where the player tapped, in the look of the chosen tap circle.
#pragma once

#include <string>

#include "platform/engine/Template.h"

namespace fw {

struct Decoration;
class Transform;

// The sprite the chosen tap-circle decoration gives the marker: its own sprite, or its
// material's; "" keeps the template's (logged, naming `who`, when the decoration has none).
std::string TapCircleSprite(const Decoration& chosen, const std::string& who);

// A marker from the template under `parent`, at the pointer, with `sprite` unless it is "".
void ShowTapMarker(const Prefab& marker, Transform& parent, const std::string& sprite);

}  // namespace fw
