// One picture of the running engine on an SDL renderer: bars where the output's aspect is not
// the canvas's, the world through the main camera, then the canvas. The window and the
// offscreen view both draw through this, so a screenshot shows exactly what a player sees.
#pragma once

#include <SDL.h>

#include "platform/render/CanvasPainter.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/WorldPainter.h"

namespace fw {

class Engine;

class FramePainter {
public:
    FramePainter(SDL_Renderer* renderer, const ResourceStore& resources);

    // Draws the engine's active scene over the renderer's whole output. Caches are kept on the
    // engine's unscaled clock, so a paused game keeps its textures and frees the stale ones.
    void Paint(Engine& engine);
    // Paint in two halves. Prepare works the frame out and says whether it would look different
    // from the last one prepared (or the output changed size); Draw then draws it. A window
    // whose picture stands still need not draw it again.
    bool Prepare(Engine& engine);
    void Draw();

    const Letterbox& LastBox() const { return box_; }
    const FontLibrary& Fonts() const { return fonts_; }
    std::size_t CachedTextures() const { return sprites_.Size() + canvas_.CachedTexts(); }
    int FacesDrawn() const { return world_.FacesDrawn(); }

private:
    SDL_Renderer* renderer_;
    FontLibrary fonts_;
    SpriteLibrary sprites_;
    WorldPainter world_;
    CanvasPainter canvas_;
    Letterbox box_;
    std::uint64_t lastSignature_ = 0;
    bool prepared_ = false;
};

}  // namespace fw
