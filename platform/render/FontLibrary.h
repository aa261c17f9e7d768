// The one font every text is drawn in: a face with Chinese glyphs, found through fontconfig
// ("sans:lang=zh-cn") or named by $FORKWAY_FONT, resized to whatever pixel size a text needs.
#pragma once

#include <SDL_ttf.h>

#include <optional>
#include <string>
#include <string_view>

namespace fw {

struct FontFace {
    std::string file;
    int index = 0;  // face within a collection (.ttc)
};

class FontLibrary {
public:
    // Opens the font; without one every text is left undrawn, and that is logged once here.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool Ready() const { return font_ != nullptr; }
    const FontFace& Face() const { return face_; }
    TTF_Font* At(int pixelSize);                     // the font set to that size; null when not ready
    bool Provides(std::string_view utf8) const;      // every code point has a real glyph (no tofu)

    static std::optional<FontFace> Locate();         // $FORKWAY_FONT (face 0), else fontconfig's match

private:
    FontFace face_;
    TTF_Font* font_ = nullptr;
    int size_ = 0;         // the size the font is set to now
    bool started_ = false;  // our share of the font library's start-up, given back at the end
};

// The code points of a UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace fw
