/*
 * Translates SDL events into calls on the engine's InputState, and returns an action for what the
 * window loop handles itself: quitting and screenshots. Mouse positions are scaled from window
 * points to output pixels, finger positions from fractions, and both then go through the letterbox
 * to canvas coordinates. SetLayout must run before Handle, which reads the box and scales stored
 * there.
 */
#include "platform/render/WindowInput.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Input.h"
#include "platform/ui/InputField.h"

namespace fw {

void WindowInput::SetLayout(const Letterbox& box, float pixelsPerPointX, float pixelsPerPointY) {
    box_ = box;
    // A mouse x of 100 at scale 2 is pixel 200; a scale of zero or less becomes 1, so positions
    // never collapse or mirror.
    pixelsPerPointX_ = pixelsPerPointX > 0 ? pixelsPerPointX : 1;
    pixelsPerPointY_ = pixelsPerPointY > 0 ? pixelsPerPointY : 1;
}

WindowAction WindowInput::Handle(const SDL_Event& event, InputState& input) const {
    switch (event.type) {
        case SDL_QUIT:
            return WindowAction::Quit;
        case SDL_MOUSEMOTION:
            // Touch screens also report mouse events; the finger events below already count.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (auto p = box_.ToCanvas({event.motion.x * pixelsPerPointX_, event.motion.y * pixelsPerPointY_}))
                input.SetPointer(*p);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            TapAt({event.button.x * pixelsPerPointX_, event.button.y * pixelsPerPointY_}, input);
            break;
        case SDL_FINGERDOWN:
            // Finger positions are fractions of the window.
            TapAt({event.tfinger.x * box_.OutputWidth(), event.tfinger.y * box_.OutputHeight()}, input);
            break;
        case SDL_KEYDOWN: {
            if (event.key.repeat) break;  // a held key went down once
            const std::string name = KeyName(event.key.keysym.sym);
            if (name.empty()) break;
            input.QueueKeyDown(name);
            // Space taps for the player, except while a text field has the keyboard.
            if (event.key.keysym.sym == SDLK_SPACE && !InputField::KeyboardTaken()) input.QueueTap({0, 0});
            // The key press is already queued by now, so the game receives F12 too.
            if (event.key.keysym.sym == SDLK_F12) return WindowAction::Screenshot;
            break;
        }
        case SDL_TEXTINPUT:
            input.QueueText(event.text.text);
            break;
        case SDL_KEYUP: {
            const std::string name = KeyName(event.key.keysym.sym);
            if (!name.empty()) input.QueueKeyUp(name);
            break;
        }
        default:
            break;
    }
    return WindowAction::None;
}

// Gives "space" for SDLK_SPACE; a key SDL has no name for gives an empty string, which Handle
// skips on both press and release.
std::string WindowInput::KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// A position with no canvas point is dropped whole, leaving the pointer where it was.
void WindowInput::TapAt(Vector2 pixel, InputState& input) const {
    if (const auto p = box_.ToCanvas(pixel)) {
        input.SetPointer(*p);
        input.QueueTap(*p);
    }
}

}  // namespace fw
