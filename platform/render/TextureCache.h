// Textures kept while they are drawn: each entry remembers when it was last used, and entries
// left unused for a while are freed, so a score that changes every frame never piles up
// textures while a still label is never rebuilt. The keep time alone does not bound memory
// when every frame brings new sizes (a window edge being dragged rasterises every sprite and
// text again each frame), so past a budget of pixels the least recently used entries go at
// once; what the current frame has drawn always stays.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>

namespace fw {

struct CachedTexture {
    SDL_Texture* texture = nullptr;  // null: the source could not be made; remembered so it is tried once
    int width = 0, height = 0;       // pixels
    double lastUsed = 0;             // seconds on the caller's clock
};

template <class Key>
class TextureCache {
public:
    explicit TextureCache(double keepSeconds, std::size_t maxPixels = std::numeric_limits<std::size_t>::max())
        : keepSeconds_(keepSeconds), maxPixels_(maxPixels) {}
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The entry for the key, marked used now; null when there is none yet.
    const CachedTexture* Find(const Key& key, double now) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        it->second.lastUsed = now;
        return &it->second;
    }
    // Takes ownership of the texture (which may be null).
    const CachedTexture* Insert(const Key& key, SDL_Texture* texture, int width, int height, double now) {
        CachedTexture& e = entries_[key];
        if (e.texture) SDL_DestroyTexture(e.texture);
        pixels_ -= Pixels(e);
        e = {texture, width, height, now};
        pixels_ += Pixels(e);
        Trim(now);
        return &e;
    }
    // Frees what has not been used for the keep time.
    void Evict(double now) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (now - it->second.lastUsed > keepSeconds_) it = Erase(it);
            else ++it;
        }
    }
    void Clear() {
        for (auto& [key, e] : entries_)
            if (e.texture) SDL_DestroyTexture(e.texture);
        entries_.clear();
        pixels_ = 0;
    }
    std::size_t Size() const { return entries_.size(); }
    std::size_t Pixels() const { return pixels_; }

private:
    using Iterator = typename std::map<Key, CachedTexture>::iterator;
    double keepSeconds_;
    std::size_t maxPixels_;
    std::size_t pixels_ = 0;  // of the textures held
    std::map<Key, CachedTexture> entries_;

    static std::size_t Pixels(const CachedTexture& e) {
        return static_cast<std::size_t>(std::max(e.width, 0)) * static_cast<std::size_t>(std::max(e.height, 0));
    }
    Iterator Erase(Iterator it) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        pixels_ -= Pixels(it->second);
        return entries_.erase(it);
    }
    // Over the budget, the entries drawn longest ago go first; those drawn now stay even then.
    void Trim(double now) {
        while (pixels_ > maxPixels_) {
            Iterator oldest = entries_.end();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->second.lastUsed < now && Pixels(it->second) > 0 &&
                    (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed))
                    oldest = it;
            if (oldest == entries_.end()) return;
            Erase(oldest);
        }
    }
};

}  // namespace fw
