#include "platform/render/SpriteLibrary.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace fw {
namespace {

constexpr double kKeepSeconds = 5;       // a size not drawn for this long is freed
constexpr std::size_t kMaxCachedPixels = std::size_t{16} << 20;  // past this (64 MB), sizes not drawn this frame go at once
constexpr const char* kShapeFolder = "Pic/UI/";
constexpr int kMaxPixels = 4096;         // a sprite is never rasterised larger than this per side

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

SpriteLibrary::SpriteLibrary(SDL_Renderer* renderer, const ResourceStore& resources)
    : renderer_(renderer), resources_(resources), cache_(kKeepSeconds, kMaxCachedPixels) {}

SpriteImage SpriteLibrary::Get(const std::string& path, int width, int height, SDL_Color tint, double now) {
    auto known = files_.find(path);
    if (known == files_.end()) known = files_.emplace(path, resources_.SpriteFile(path)).first;
    const std::optional<std::string>& file = known->second;
    const bool svg = file && EndsWith(*file, ".svg");
    const bool shape = path.rfind(kShapeFolder, 0) == 0;
    width = std::clamp(width, 1, kMaxPixels);
    height = std::clamp(height, 1, kMaxPixels);
    const Uint32 rgb = (Uint32{tint.r} << 16) | (Uint32{tint.g} << 8) | tint.b;
    const Key key{path, svg ? width : 0, svg ? height : 0, rgb};
    const CachedTexture* entry = cache_.Find(key, now);
    if (!entry) {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        if (!file) {
            Report(path, "no such sprite");
        } else if (SDL_Surface* surface = Rasterise(*file, width, height, svg, tint)) {
            texture = SDL_CreateTextureFromSurface(renderer_, surface);
            w = surface->w;
            h = surface->h;
            SDL_FreeSurface(surface);
            if (texture) {
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            }
        } else {
            Report(path, IMG_GetError());
        }
        entry = cache_.Insert(key, texture, w, h, now);
    }
    return {entry->texture, entry->width, entry->height, shape};
}

namespace {

// One axis of a shape's bands: the two halves at their own size and the texture's centre line
// stretched over what is left, so a pill stays a pill at any width. An axis with no room to
// spare is one band.
int Bands(int texture, float target, int src[4], float dst[4]) {
    if (target <= texture + 1) {
        src[0] = 0; src[1] = texture;
        dst[0] = 0; dst[1] = target;
        return 1;
    }
    const int left = texture / 2, right = texture - left - 1;
    src[0] = 0; src[1] = left; src[2] = left + 1; src[3] = texture;
    dst[0] = 0; dst[1] = static_cast<float>(left); dst[2] = target - static_cast<float>(right); dst[3] = target;
    return 3;
}

}  // namespace

void SpriteLibrary::Draw(const SpriteImage& sprite, const SDL_FRect& rect) const {
    if (!sprite.texture || rect.w <= 0 || rect.h <= 0) return;
    if (!sprite.shape) {
        SDL_RenderCopyF(renderer_, sprite.texture, nullptr, &rect);
        return;
    }
    int sx[4], sy[4];
    float dx[4], dy[4];
    const int cols = Bands(sprite.width, rect.w, sx, dx);
    const int rows = Bands(sprite.height, rect.h, sy, dy);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            // Bands meet on whole pixels: two bands ending on the same fraction of a pixel left a
            // hairline of whatever lies beneath showing through.
            const float x0 = std::round(rect.x + dx[col]), x1 = std::round(rect.x + dx[col + 1]);
            const float y0 = std::round(rect.y + dy[row]), y1 = std::round(rect.y + dy[row + 1]);
            const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
            if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopyF(renderer_, sprite.texture, &src, &dst);
        }
    }
}

SDL_Surface* SpriteLibrary::Rasterise(const std::string& file, int width, int height, bool svg, SDL_Color tint) const {
    SDL_Surface* loaded = nullptr;
    if (svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            loaded = IMG_LoadSizedSVG_RW(rw, width, height);
            SDL_RWclose(rw);
        }
    } else {
        loaded = IMG_Load(file.c_str());
    }
    if (!loaded) return nullptr;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface || (tint.r == 255 && tint.g == 255 && tint.b == 255)) return surface;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 p = row[x];
            const Uint32 r = ((p >> 16) & 0xFF) * tint.r / 255, g = ((p >> 8) & 0xFF) * tint.g / 255, b = (p & 0xFF) * tint.b / 255;
            row[x] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

void SpriteLibrary::Report(const std::string& path, const std::string& why) {
    if (reported_.insert(path).second) Log::Write("sprite \"" + path + "\" is drawn as a plain rectangle: " + why);
}

}  // namespace fw
