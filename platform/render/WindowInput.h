// Window events as the engine's input: a mouse press or a finger is a tap at that point of the
// canvas (presses on the bars beside it are ignored), the pointer follows the mouse, keys are
// queued by name, and the space key taps the canvas's centre. F12 and closing the window are
// the window's own business and come back as actions.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/render/Letterbox.h"

namespace fw {

class InputState;

enum class WindowAction { None, Quit, Screenshot };

class WindowInput {
public:
    // The layout the events are read against: the canvas on the output, and how many output
    // pixels a window coordinate is (2 on a HiDPI screen).
    void SetLayout(const Letterbox& box, float pixelsPerPointX, float pixelsPerPointY);

    WindowAction Handle(const SDL_Event& event, InputState& input) const;

    // The engine's name of a key: SDL's name in lower case ("a", "space", "escape", "f12",
    // "left", "return"); "" for keys without a name.
    static std::string KeyName(SDL_Keycode key);

private:
    Letterbox box_;
    float pixelsPerPointX_ = 1, pixelsPerPointY_ = 1;

    void TapAt(Vector2 pixel, InputState& input) const;
};

}  // namespace fw
