/*
 * Pages a list by shifting its content and hiding entries outside the window.
 */
#include "progression/ModelList.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace fw {

int ShowListPage(Transform& content, const std::vector<Ref<GameObject>>& entries, int first, int visible,
                 float entryHeight, float windowTop) {
    const int count = static_cast<int>(entries.size());
    visible = std::max(visible, 1);
    // With 5 entries and 3 visible, a first of 4 becomes 2, keeping the last page full.
    first = std::clamp(first, 0, std::max(count - visible, 0));
    const float height = static_cast<float>(count) * entryHeight;
    // For entryHeight 10 that gives windowTop - 5, with entry 2 centred at local 0.
    content.localPosition.y = windowTop - height * 0.5f + static_cast<float>(first) * entryHeight;
    for (int k = 0; k < count; ++k) {
        GameObject* entry = entries[k].Get();
        if (!entry) continue;
        entry->transform().localPosition.y = height * 0.5f - (static_cast<float>(k) + 0.5f) * entryHeight;
        entry->SetActive(k >= first && k < first + visible);
    }
    return first;
}

}  // namespace fw
