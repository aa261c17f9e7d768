// Floating texts: a short-lived label made from the text template under a UI object, moved
// up or down from the template's position, removed after a number of seconds.
#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace fw {

class Text;
class Transform;

// offsetY > 0 moves up, < 0 down (canvas units). Returns the text, or null when the template is
// absent or has no Text.
Text* ShowFloatingText(const Prefab& textTemplate, Transform& parent, const std::string& text, float fontSize,
                       Color color, float offsetY, double lifeSeconds);

}  // namespace fw
