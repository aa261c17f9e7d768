// A short message over everything on the canvas: the answer to a tap on a button that cannot
// act (too few chances, a weapon not owned, a feature not built yet), so no tap goes unheard.
#pragma once

#include <string>

namespace fw {

class GameObject;

inline constexpr double kNoticeSeconds = 1.6;

// Shows `text` near the foot of the first canvas of the running scene, in front of everything,
// for `seconds` of real time (it stays readable while the game is paused). A new notice replaces
// the one on screen. Returns the notice's object, or null when the scene has no canvas.
GameObject* ShowNotice(const std::string& text, double seconds = kNoticeSeconds);

}  // namespace fw
