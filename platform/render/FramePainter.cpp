#include "platform/render/FramePainter.h"

#include <cassert>

#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/render/ColorBytes.h"

namespace fw {
namespace {

constexpr Color kBars{0.02f, 0.03f, 0.06f, 1};      // outside the canvas
constexpr Color kBackdrop{0.06f, 0.08f, 0.16f, 1};  // a scene without a camera: the screens' backdrop

}  // namespace

FramePainter::FramePainter(SDL_Renderer* renderer, const ResourceStore& resources)
    : renderer_(renderer), sprites_(renderer, resources), world_(renderer, sprites_), canvas_(renderer, sprites_, fonts_) {}

void FramePainter::Paint(Engine& engine) {
    // The main camera is looked up on the current engine, so it must be the one drawn.
    assert(&Engine::Current() == &engine);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    box_ = Letterbox::Fit(w, h);
    const double now = engine.Clock().unscaledElapsed;

    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bars = ToBytes(kBars);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(renderer_);

    const PixelRect& vp = box_.Viewport();
    const SDL_Rect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.w), static_cast<int>(vp.h)};
    SDL_RenderSetClipRect(renderer_, &clip);
    Scene& scene = engine.ActiveScene();
    world_.Paint(scene, Camera::Main(), box_, kBackdrop, now);
    canvas_.Paint(scene, box_, now);
    SDL_RenderSetClipRect(renderer_, nullptr);

    sprites_.Evict(now);
    canvas_.Evict(now);
}

}  // namespace fw
