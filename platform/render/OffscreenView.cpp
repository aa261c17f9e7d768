/*
 * Draws engine frames through a FramePainter into a memory surface that can be copied out or saved
 * as a PNG. The constructor makes the surface and then a software renderer over it; Draw makes the
 * painter when it first needs one, and again for a different engine. Read and SavePng take
 * whatever the surface holds, so Draw has to come first. Until then the painter queries answer
 * false or 0.
 */
#include "platform/render/OffscreenView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/FramePainter.h"

namespace fw {

struct OffscreenView::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::optional<FramePainter> painter;  // made on the first Draw, with that engine's resources
    std::uint64_t engineId = 0;           // the engine the painter was made for
    bool changed = false;

    ~Impl() {
        painter.reset();  // its textures belong to the renderer
        // The renderer draws into the surface, so it goes first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenView::OffscreenView(int width, int height) : impl_(std::make_unique<Impl>()) {
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_RGB888);
    if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    // A failed surface also leaves the renderer null, so this one test reports both.
    if (!impl_->renderer) Log::Write(std::string("offscreen view cannot be made: ") + SDL_GetError());
}

// Defined here because unique_ptr needs the complete Impl to delete it.
OffscreenView::~OffscreenView() = default;

bool OffscreenView::Ready() const { return impl_->renderer != nullptr; }

void OffscreenView::Draw(Engine& engine) {
    if (!impl_->renderer) return;
    // The painter is tied to the resources of the engine it was made for, so another engine's id
    // forces a new one.
    if (!impl_->painter || impl_->engineId != engine.Id()) {
        impl_->painter.reset();
        impl_->painter.emplace(impl_->renderer, engine.Resources());
        impl_->engineId = engine.Id();
    }
    // A new painter has no earlier frame to compare with, so its first Prepare reports a change.
    impl_->changed = impl_->painter->Prepare(engine);
    impl_->painter->Draw();
}

Picture OffscreenView::Read() const {
    Picture p;
    SDL_Surface* s = impl_->surface;
    if (!s) return p;
    p.width = s->w;
    p.height = s->h;
    p.pixels.resize(static_cast<std::size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, in bytes, which may exceed 4 * w; the 32-bit format makes
        // each pixel one Uint32.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], s->format, &r, &g, &b);
            p.pixels[static_cast<std::size_t>(y) * s->w + x] = {r, g, b};
        }
    }
    SDL_UnlockSurface(s);
    return p;
}

bool OffscreenView::SavePng(const std::string& path) const {
    if (!impl_->surface || IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
        Log::Write("screenshot not saved to " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

bool OffscreenView::FontReady() const { return impl_->painter && impl_->painter->Fonts().Ready(); }

bool OffscreenView::FontProvides(const std::string& utf8) const {
    return impl_->painter && impl_->painter->Fonts().Provides(utf8);
}

bool OffscreenView::LastDrawChanged() const { return impl_->changed; }

std::size_t OffscreenView::CachedTextures() const { return impl_->painter ? impl_->painter->CachedTextures() : 0; }

int OffscreenView::FacesDrawn() const { return impl_->painter ? impl_->painter->FacesDrawn() : 0; }

}  // namespace fw
