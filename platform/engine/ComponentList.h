// The components of one class in a scene, in creation order, kept up to date from frame to
// frame by looking only at what was made since the last look (and dropping what is gone), so a
// painter or a system that runs every frame never searches the whole scene for its few kinds.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace fw {

template <class T>
class ComponentList {
public:
    // Brings the list up to date with the scene (another scene starts it afresh) and gives it,
    // every pointer live until the scene next frees components. Entries may be disabled,
    // inactive or queued for destruction: the caller decides.
    const std::vector<T*>& Follow(const Scene& scene) {
        if (sceneId_ != scene.Id()) {
            sceneId_ = scene.Id();
            seenSerial_ = 0;
            refs_.clear();
            items_.clear();
        } else if (removals_ != scene.Removals()) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < refs_.size(); ++i)
                if (refs_[i]) {
                    refs_[kept] = refs_[i];
                    items_[kept++] = items_[i];
                }
            refs_.resize(kept);
            items_.resize(kept);
        }
        removals_ = scene.Removals();
        seenSerial_ = scene.ForEachComponentSince(seenSerial_, [&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) {
                refs_.emplace_back(t);
                items_.push_back(t);
            }
        });
        return items_;
    }

private:
    std::uint64_t sceneId_ = 0, seenSerial_ = 0, removals_ = 0;
    std::vector<Ref<T>> refs_;
    std::vector<T*> items_;
};

}  // namespace fw
