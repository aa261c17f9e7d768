#include "platform/render/CanvasPainter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/ColorBytes.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/text/LineBreak.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

// Partway to a dark grey: the colour still tells which button it is, but plainly asleep, and a
// dark button stays dark, so a red "cannot" caption on it still reads at 4.5:1.
Color Dimmed(Color c) {
    constexpr float kGrey = 0.15f, kMix = 0.45f;
    auto mix = [&](float v) { return v * (1 - kMix) + kGrey * kMix; };
    return {mix(c.r), mix(c.g), mix(c.b), c.a};
}

constexpr double kKeepSeconds = 3;    // a text not drawn for this long is freed
constexpr std::size_t kMaxCachedPixels = std::size_t{8} << 20;    // past this (32 MB), texts not drawn this frame go at once
constexpr int kMaxTextPixels = 1024;  // font size cap, so a runaway scale cannot exhaust memory
constexpr float kMaxOutputs = 16;     // a widget further out or larger than this many screens is broken

// A rect from a NaN or a runaway scale would reach SDL as garbage integers: such a widget is
// not drawn (its children still are).
bool Drawable(const PixelRect& r, const Letterbox& box) {
    const float limit = kMaxOutputs * static_cast<float>(std::max(box.OutputWidth(), box.OutputHeight()) + 1);
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) && std::fabs(r.x) < limit &&
           std::fabs(r.y) < limit && r.w < limit && r.h < limit;
}

int WrapAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

CanvasPainter::CanvasPainter(SDL_Renderer* renderer, SpriteLibrary& sprites, FontLibrary& fonts)
    : renderer_(renderer), sprites_(sprites), fonts_(fonts), texts_(kKeepSeconds, kMaxCachedPixels) {}

void CanvasPainter::Paint(const Scene& scene, const Letterbox& box, double now) {
    Prepare(scene, box, now);
    Draw();
}

void CanvasPainter::Draw() {
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Command::Kind::Sprite:
                SDL_SetTextureAlphaMod(c.sprite.texture, c.color.a);
                sprites_.Draw(c.sprite, c.area);
                break;
            case Command::Kind::Fill:
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(renderer_, &c.area);
                break;
            case Command::Kind::Text:
                SDL_SetTextureAlphaMod(c.text, c.color.a);
                SDL_RenderCopy(renderer_, c.text, nullptr, &c.at);
                break;
        }
    }
}

void CanvasPainter::Prepare(const Scene& scene, const Letterbox& box, double now) {
    commands_.clear();
    signature_ = {};
    // The roots that carry a canvas, in the scene's order of roots (their creation order), found
    // from the scene's canvases rather than by asking every root of a big world.
    roots_.clear();
    for (const Canvas* canvas : canvases_.Follow(scene)) {
        const GameObject& o = canvas->gameObject();
        if (!canvas->DestroyQueued() && !o.transform().Parent() && !o.DestroyQueued()) roots_.push_back(&o);
    }
    std::sort(roots_.begin(), roots_.end(), [](const GameObject* a, const GameObject* b) { return a->Serial() < b->Serial(); });
    roots_.erase(std::unique(roots_.begin(), roots_.end()), roots_.end());
    for (const GameObject* root : roots_) {
        const Canvas* canvas = root->GetComponent<Canvas>();
        if (canvas && canvas->enabled) PaintTree(*root, box, now);
    }
}

void CanvasPainter::PaintTree(const GameObject& object, const Letterbox& box, double now) {
    if (!object.ActiveSelf() || object.DestroyQueued()) return;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (const PixelRect rect = rt ? box.ToPixels(rt->CanvasCentre(), rt->CanvasSize()) : PixelRect{}; rt && Drawable(rect, box)) {
        if (const Image* image = object.GetComponent<Image>(); image && image->enabled) {
            // A button that cannot be pressed shows it, greyed, as players expect of phone games.
            const Button* button = object.GetComponent<Button>();
            PaintImage(*image, button && !button->interactable ? Dimmed(image->color) : image->color, rect, now);
        }
        if (const Text* text = object.GetComponent<Text>(); text && text->enabled)
            PaintText(*text, rect, box.Scale() * std::fabs(object.transform().LossyScale().y), now);
    }
    for (const Transform* child : object.transform().Children()) PaintTree(child->gameObject(), box, now);
}

void CanvasPainter::PaintImage(const Image& image, Color color, const PixelRect& rect, double now) {
    const SDL_Color c = ToBytes(color);
    if (c.a == 0 || rect.w < 1 || rect.h < 1) return;
    const SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
    for (const float v : {dst.x, dst.y, dst.w, dst.h}) signature_.Add(v);
    for (const Uint8 v : {c.r, c.g, c.b, c.a}) signature_.Add(v);
    if (!image.sprite.empty()) {
        const int w = static_cast<int>(std::lround(rect.w)), h = static_cast<int>(std::lround(rect.h));
        const SpriteImage sprite = sprites_.Get(image.sprite, w, h, c, now);
        if (sprite.texture) {
            // The texture is the sprite made at this size in this tint.
            signature_.Add(image.sprite);
            signature_.Add(w);
            signature_.Add(h);
            commands_.push_back({Command::Kind::Sprite, sprite, nullptr, dst, {}, c});
            return;
        }
    }
    // No sprite, or one that cannot be shown: the plain rectangle of the colour.
    signature_.Add(0);
    commands_.push_back({Command::Kind::Fill, {}, nullptr, dst, {}, c});
}

void CanvasPainter::PaintText(const Text& text, const PixelRect& rect, float pixelsPerUnit, double now) {
    const SDL_Color c = ToBytes(text.color);
    if (text.text.empty() || c.a == 0) return;
    const float size = text.fontSize * pixelsPerUnit;
    if (!(size >= 1)) return;
    const int pixels = std::min(static_cast<int>(std::lround(size)), kMaxTextPixels);
    // A rect narrower than one letter would put each letter on a line of its own: let it run.
    const int wrap = rect.w >= pixels ? static_cast<int>(std::lround(rect.w)) : 0;
    const int align = WrapAlign(text.alignment);
    const int rgb = (c.r << 16) | (c.g << 8) | c.b;
    const TextKey key{text.text, pixels, wrap, align, rgb};
    const CachedTexture* entry = texts_.Find(key, now);
    if (!entry) {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        if (SDL_Surface* s = RenderText(text.text, pixels, wrap, align, SDL_Color{c.r, c.g, c.b, 255})) {
            texture = SDL_CreateTextureFromSurface(renderer_, s);
            w = s->w;
            h = s->h;
            SDL_FreeSurface(s);
            if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
        entry = texts_.Insert(key, texture, w, h, now);
    }
    if (!entry->texture) return;
    float x = rect.x + (rect.w - entry->width) / 2;
    if (text.alignment == TextAlign::Left) x = rect.x;
    else if (text.alignment == TextAlign::Right) x = rect.x + rect.w - entry->width;
    const float y = rect.y + (rect.h - entry->height) / 2;
    // Whole pixels: a glyph texture drawn at a fraction of a pixel would blur.
    const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), entry->width, entry->height};
    // The texture is the text made at this size, wrap, alignment and colour.
    signature_.Add(text.text);
    for (const int v : {pixels, wrap, align, rgb, int{c.a}, dst.x, dst.y, dst.w, dst.h}) signature_.Add(v);
    commands_.push_back({Command::Kind::Text, {}, entry->texture, {}, dst, c});
}

SDL_Surface* CanvasPainter::RenderText(const std::string& text, int pixels, int wrap, int align, SDL_Color color) {
    TTF_Font* font = fonts_.At(pixels);
    if (!font) return nullptr;
    // A line that fits is drawn as tight as its letters: the wrapping renderer would make it
    // as wide as the rect, and every empty pixel of it would be blended each frame.
    int width = 0;
    if (text.find('\n') == std::string::npos && TTF_SizeUTF8(font, text.c_str(), &width, nullptr) == 0 &&
        (wrap == 0 || width <= wrap))
        return TTF_RenderUTF8_Blended(font, text.c_str(), color);
    TTF_SetFontWrappedAlign(font, align);
    if (wrap == 0) return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, 0);
    // Our own line breaks, by the rules for Chinese text; every line then fits, so the wrapping
    // renderer only stacks them.
    const std::vector<std::string> lines = BreakLines(text, wrap, [font](std::string_view piece) {
        int w = 0;
        const std::string s(piece);
        return TTF_SizeUTF8(font, s.c_str(), &w, nullptr) == 0 ? w : 0;
    });
    std::string broken;
    for (std::size_t i = 0; i < lines.size(); ++i) broken += (i == 0 ? "" : "\n") + lines[i];
    return TTF_RenderUTF8_Blended_Wrapped(font, broken.c_str(), color, 0);
}

}  // namespace fw
