// Sprite textures by resource path and on-screen size. SVG sprites are rasterised at the size
// they are shown at, so they stay sharp on any screen; PNG sprites are loaded once as they are.
// A sprite that cannot be found or read is logged once and drawn as a plain rectangle.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/render/TextureCache.h"

namespace fw {

class ResourceStore;

struct SpriteImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels of the texture
    bool shape = false;         // a UI shape: stretched along its centre lines, see Draw
};

class SpriteLibrary {
public:
    SpriteLibrary(SDL_Renderer* renderer, const ResourceStore& resources);

    // The sprite rasterised to fit a width × height pixel area (an SVG keeps its aspect inside
    // it) and tinted by the colour (its alpha is left to the caller); null texture when the
    // sprite is missing or unreadable. The tint is baked in: tinting while drawing takes the
    // software renderer's slow path, twice the cost of a plain blit.
    SpriteImage Get(const std::string& path, int width, int height, SDL_Color tint, double now);
    // Draws a sprite over a pixel rectangle. UI shapes (the sprites under "Pic/UI/": panels,
    // pills, circles, rings) keep their corners and round ends and stretch only along their
    // centre lines; every other sprite is stretched to fill the rectangle.
    void Draw(const SpriteImage& sprite, const SDL_FRect& rect) const;
    void Evict(double now) { cache_.Evict(now); }
    std::size_t Size() const { return cache_.Size(); }

private:
    using Key = std::tuple<std::string, int, int, Uint32>;  // path, pixel size (0, 0 for a PNG as it is), tint RGB
    SDL_Renderer* renderer_;
    const ResourceStore& resources_;
    TextureCache<Key> cache_;
    std::map<std::string, std::optional<std::string>> files_;  // path → file on disk, looked up once
    std::set<std::string> reported_;                           // sprites whose failure is logged already

    SDL_Surface* Rasterise(const std::string& file, int width, int height, bool svg, SDL_Color tint) const;
    void Report(const std::string& path, const std::string& why);
};

}  // namespace fw
