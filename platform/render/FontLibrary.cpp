#include "platform/render/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "platform/engine/Log.h"

// What the leak checker of the sanitizer build should not blame on us: fontconfig's
// configuration parser loses a few hundred bytes the first time it runs, and the desktop bus
// the window's library opens keeps its own. Here, beside the first fontconfig call, so the
// game drawn offscreen in that build ends as cleanly as the tests that draw it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif

namespace fw {
namespace {

constexpr const char* kFontVariable = "FORKWAY_FONT";
constexpr const char* kFontPattern = "sans:lang=zh-cn";
constexpr int kOpeningSize = 32;          // any size: every use sets its own
constexpr char32_t kProbe = U'\u4E2D';    // 中: a face without it cannot show the game's texts
constexpr char32_t kReplacement = U'\uFFFD';

}  // namespace

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) {
        Log::Write(std::string("texts are not drawn: the font library did not start: ") + TTF_GetError());
        return;
    }
    // Set before the later returns, so the destructor pairs TTF_Quit with TTF_Init even when no
    // font opens.
    started_ = true;
    const std::optional<FontFace> face = Locate();
    if (!face) {
        Log::Write("texts are not drawn: no font found (install fonts-wqy-microhei or set FORKWAY_FONT)");
        return;
    }
    face_ = *face;
    font_ = TTF_OpenFontIndex(face_.file.c_str(), kOpeningSize, face_.index);
    if (!font_) {
        Log::Write("texts are not drawn: cannot open font " + face_.file + ": " + TTF_GetError());
        return;
    }
    size_ = kOpeningSize;
    if (!TTF_GlyphIsProvided32(font_, kProbe))
        Log::Write("font " + face_.file + " has no Chinese glyphs; texts will show empty boxes");
}

FontLibrary::~FontLibrary() {
    // The font has to be closed while the library is still started.
    if (font_) TTF_CloseFont(font_);
    if (started_) TTF_Quit();
}

TTF_Font* FontLibrary::At(int pixelSize) {
    if (!font_ || pixelSize <= 0) return nullptr;
    if (pixelSize != size_) {
        if (TTF_SetFontSize(font_, pixelSize) != 0) return nullptr;
        size_ = pixelSize;
    }
    return font_;
}

bool FontLibrary::Provides(std::string_view utf8) const {
    if (!font_) return false;
    for (const char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n' || c == U' ') continue;  // laid out, never drawn
        // A malformed byte was decoded to U+FFFD, so broken text is refused even if the font has
        // that glyph.
        if (c == kReplacement || !TTF_GlyphIsProvided32(font_, c)) return false;
    }
    return true;
}

std::optional<FontFace> FontLibrary::Locate() {
    // An empty variable counts as unset; a named path is not checked until the constructor opens
    // it.
    if (const char* named = std::getenv(kFontVariable); named && *named) return FontFace{named, 0};
    if (!FcInit()) return std::nullopt;
    std::optional<FontFace> found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontPattern));
    if (!pattern) return std::nullopt;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            // file points into match, so it is copied into the FontFace before the pattern is
            // destroyed.
            found = FontFace{reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) c = b;
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { out.push_back(kReplacement); ++i; continue; }
        // i + extra is the index of the last byte. For E4 B8 AD the lead byte gives 4 with extra
        // 2, then c becomes 0x138 and 0x4E2D.
        bool ok = i + extra < s.size();  // the whole sequence is there
        for (int k = 1; ok && k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (n & 0x3F);
        }
        // Only one byte is skipped, so decoding resumes at the next: E4 41 gives U+FFFD and then
        // A.
        if (!ok) { out.push_back(kReplacement); ++i; continue; }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

}  // namespace fw
