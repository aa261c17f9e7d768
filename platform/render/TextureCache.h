// Textures kept while they are drawn: each entry remembers when it was last used, and entries
// left unused for a while are freed, so a score that changes every frame never piles up
// textures while a still label is never rebuilt.
#pragma once

#include <SDL.h>

#include <cstddef>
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
    explicit TextureCache(double keepSeconds) : keepSeconds_(keepSeconds) {}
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
        e = {texture, width, height, now};
        return &e;
    }
    // Frees what has not been used for the keep time.
    void Evict(double now) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (now - it->second.lastUsed > keepSeconds_) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    void Clear() {
        for (auto& [key, e] : entries_)
            if (e.texture) SDL_DestroyTexture(e.texture);
        entries_.clear();
    }
    std::size_t Size() const { return entries_.size(); }

private:
    double keepSeconds_;
    std::map<Key, CachedTexture> entries_;
};

}  // namespace fw
