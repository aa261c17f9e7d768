// Draws every canvas over the world: the scene's roots that carry a Canvas, in hierarchy order
// (later on top), active objects only; on each object its Image, then its Text.
#pragma once

#include <SDL.h>

#include <string>
#include <tuple>

#include "platform/engine/ComponentList.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/TextureCache.h"

namespace fw {

class Canvas;
class FontLibrary;
class GameObject;
class Image;
class Scene;
class SpriteLibrary;
class Text;

class CanvasPainter {
public:
    CanvasPainter(SDL_Renderer* renderer, SpriteLibrary& sprites, FontLibrary& fonts);

    void Paint(const Scene& scene, const Letterbox& box, double now);
    // Paint in two halves: what to draw (the textures made or found), then the drawing. Between
    // them, Signature() tells this frame from another: equal only when they would look the same.
    // Whatever a new widget draws goes through a command here, so it is in the signature too.
    void Prepare(const Scene& scene, const Letterbox& box, double now);
    void Draw();
    std::uint64_t Signature() const { return signature_.Value(); }
    void Evict(double now) { texts_.Evict(now); }
    std::size_t CachedTexts() const { return texts_.Size(); }

private:
    // Text textures carry their colour: tinting at draw time would take the software
    // renderer's slow path. Alpha is applied when drawn, so a fading text is not rebuilt.
    using TextKey = std::tuple<std::string, int, int, int, int>;  // text, pixel size, wrap width, alignment, RGB
    SDL_Renderer* renderer_;
    SpriteLibrary& sprites_;
    FontLibrary& fonts_;
    TextureCache<TextKey> texts_;
    ComponentList<Canvas> canvases_;
    std::vector<const GameObject*> roots_;
    struct Command {
        enum class Kind { Sprite, Fill, Text } kind;
        SpriteImage sprite;           // Sprite
        SDL_Texture* text = nullptr;  // Text
        SDL_FRect area{};             // Sprite, Fill
        SDL_Rect at{};                // Text
        SDL_Color color{};            // Fill: the colour; Sprite, Text: alpha only
    };
    std::vector<Command> commands_;
    FrameSignature signature_;

    void PaintTree(const GameObject& object, const Letterbox& box, double now);
    void PaintImage(const Image& image, Color color, const PixelRect& rect, double now);
    void PaintText(const Text& text, const PixelRect& rect, float pixelsPerUnit, double now);
    SDL_Surface* RenderText(const std::string& text, int pixels, int wrap, int align, SDL_Color color);
};

}  // namespace fw
