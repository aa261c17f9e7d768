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
    Prepare(engine);
    Draw();
}

bool FramePainter::Prepare(Engine& engine) {
    // The main camera is looked up on the current engine, so it must be the one drawn.
    assert(&Engine::Current() == &engine);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    box_ = Letterbox::Fit(w, h);
    const double now = engine.Clock().unscaledElapsed;
    Scene& scene = engine.ActiveScene();
    world_.Prepare(scene, Camera::Main(), box_, kBackdrop, now);
    canvas_.Prepare(scene, box_, now);
    sprites_.Evict(now);  // what this frame uses was marked used just now, so it stays
    canvas_.Evict(now);
    FrameSignature signature;
    signature.Add(w);
    signature.Add(h);
    signature.Add(world_.Signature());
    signature.Add(canvas_.Signature());
    const bool changed = !prepared_ || signature.Value() != lastSignature_;
    lastSignature_ = signature.Value();
    prepared_ = true;
    return changed;
}

void FramePainter::Draw() {
    const int w = box_.OutputWidth(), h = box_.OutputHeight();
    SDL_RenderSetClipRect(renderer_, nullptr);
    const PixelRect& vp = box_.Viewport();
    // Only the bars: the viewport is painted over whole right after, and filling a phone-sized
    // picture twice costs a software renderer a good part of its frame.
    const SDL_Color bars = ToBytes(kBars);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    const float right = vp.x + vp.w, bottom = vp.y + vp.h;
    const SDL_FRect strips[] = {{0, 0, vp.x, float(h)},
                                {right, 0, float(w) - right, float(h)},
                                {vp.x, 0, vp.w, vp.y},
                                {vp.x, bottom, vp.w, float(h) - bottom}};
    for (const SDL_FRect& s : strips)
        if (s.w > 0 && s.h > 0) SDL_RenderFillRectF(renderer_, &s);

    const SDL_Rect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.w), static_cast<int>(vp.h)};
    SDL_RenderSetClipRect(renderer_, &clip);
    world_.Draw();
    canvas_.Draw();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace fw
