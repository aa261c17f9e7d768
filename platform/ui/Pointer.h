// Taps on the canvas: the top-most interactable button under the pointer gets the click.
#pragma once

#include "platform/engine/Math.h"

namespace fw {

class Scene;
class Button;
class Component;

// The widget a tap at that point reaches: an interactable Button, or an Image that swallows
// taps; later in hierarchy order is on top. Null when the tap reaches nothing.
Component* HitTest(Scene& scene, Vector2 canvasPoint);
void DispatchTap(Scene& scene, Vector2 canvasPoint);

}  // namespace fw
