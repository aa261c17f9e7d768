// Window events become the engine's taps, pointer and keys at the right canvas points.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/engine/Input.h"
#include "platform/render/WindowInput.h"

namespace fw {
namespace {

SDL_Event MouseDown(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

class WindowInputTest : public ::testing::Test {
protected:
    // A HiDPI window of 540 × 600 points drawn at 1080 × 1200 pixels: the canvas fills the
    // middle 540 pixels (270 points), with bars at both sides.
    WindowInputTest() { input.SetLayout(Letterbox::Fit(1080, 1200), 2, 2); }

    std::vector<Vector2> Taps() {
        state.BeginFrame();
        return state.TapsThisFrame();
    }

    WindowInput input;
    InputState state;
};

TEST_F(WindowInputTest, MousePressesAndFingersTapTheCanvasPointUnderThemAndTheBarsAreIgnored) {
    input.Handle(MouseDown(270, 300), state);                          // the centre, in points
    input.Handle(MouseDown(50, 300), state);                           // the left bar
    input.Handle(MouseDown(270, 300, SDL_BUTTON_RIGHT), state);        // not a tap
    input.Handle(MouseDown(270, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), state);  // the finger's echo
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f + 0.125f;  // a quarter of the canvas's width right of the centre
    finger.tfinger.y = 0.25f;          // a quarter of its height above it
    input.Handle(finger, state);

    const std::vector<Vector2> taps = Taps();
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_FLOAT_EQ(taps[0].x, 0);
    EXPECT_FLOAT_EQ(taps[0].y, 0);
    EXPECT_FLOAT_EQ(taps[1].x, 270);
    EXPECT_FLOAT_EQ(taps[1].y, 600);
    EXPECT_FLOAT_EQ(state.Pointer().x, 270);
}

TEST_F(WindowInputTest, KeysAreQueuedByNameAndSpaceAlsoTapsTheCentre) {
    EXPECT_EQ(input.Handle(Key(SDL_KEYDOWN, SDLK_a), state), WindowAction::None);
    input.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE), state);
    input.Handle(Key(SDL_KEYDOWN, SDLK_SPACE), state);
    input.Handle(Key(SDL_KEYDOWN, SDLK_SPACE, 1), state);  // held: no second tap
    const std::vector<Vector2> taps = Taps();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], (Vector2{0, 0}));
    EXPECT_TRUE(state.KeyDown("a"));
    EXPECT_TRUE(state.KeyDown("escape"));
    EXPECT_TRUE(state.KeyDown("space"));

    input.Handle(Key(SDL_KEYUP, SDLK_a), state);
    state.BeginFrame();
    EXPECT_FALSE(state.Key("a"));

    for (const auto& [key, name] : {std::pair{SDLK_z, "z"}, {SDLK_F12, "f12"}, {SDLK_RETURN, "return"}, {SDLK_LEFT, "left"}})
        EXPECT_EQ(WindowInput::KeyName(key), name);
}

TEST_F(WindowInputTest, ClosingTheWindowQuitsAndF12AsksForAScreenshot) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(input.Handle(quit, state), WindowAction::Quit);
    EXPECT_EQ(input.Handle(Key(SDL_KEYDOWN, SDLK_F12), state), WindowAction::Screenshot);
    EXPECT_EQ(input.Handle(Key(SDL_KEYDOWN, SDLK_F12, 1), state), WindowAction::None);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST(WindowTextInput, TypedTextReachesTheFrameInOrder) {
    WindowInput input;
    InputState state;
    for (const char* typed : {"张", "三", "x"}) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        input.Handle(e, state);
    }
    state.BeginFrame();
    EXPECT_EQ(state.TextThisFrame(), "张三x");
    state.BeginFrame();
    EXPECT_EQ(state.TextThisFrame(), "") << "typing holds for one frame";
}

}  // namespace
}  // namespace fw
