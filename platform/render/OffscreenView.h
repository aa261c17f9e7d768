// Pictures of the game without a display: the same drawing as the window, by SDL's software
// renderer into memory. Software rendering gives the same pixels on every machine, so tests
// and screenshots can compare them. No SDL type appears here; the app may include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Engine;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// A drawn frame, row by row from the top-left corner.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }  // x, y in range
};

class OffscreenView {
public:
    OffscreenView(int width, int height);  // sizes below 1 are taken as 1
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    bool Ready() const;                       // false when SDL could not make the surface (logged)
    void Draw(Engine& engine);                // a picture of the engine's active scene as it is now
    Picture Read() const;                     // the last drawn picture
    bool SavePng(const std::string& path) const;  // false, logged, when the file cannot be written

    bool FontReady() const;
    bool FontProvides(const std::string& utf8) const;  // the font has real glyphs for all of it
    std::size_t CachedTextures() const;
    int FacesDrawn() const;                   // world faces in the last picture
    // Whether the last picture differs from the one before it, as the window tells it without
    // drawing (it draws no frame that would look like the one on screen).
    bool LastDrawChanged() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fw
