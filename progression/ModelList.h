// What the list panels share: lists of references set in a template ("@./A,@./B") and the
// paging of a list that is taller than its window.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"

namespace fw {

class GameObject;
class Transform;

// A comma list of "@path" references to components of class T.
template <class T>
std::vector<Ref<T>> ParseRefList(std::string_view text, const ResolveContext& ctx) {
    std::vector<Ref<T>> out;
    for (std::string_view one : SplitList(text)) out.push_back(FieldCodec<Ref<T>>::Parse(one, ctx));
    return out;
}
template <class T>
std::string FormatRefList(const std::vector<Ref<T>>& refs) {
    std::string out;
    for (const Ref<T>& r : refs) out += (out.empty() ? "" : ",") + FieldCodec<Ref<T>>::Format(r);
    return out;
}

// The engine draws no clipped scroll views, so a list taller than its window shows one page:
// `content` moves so that entry `first` (from 0) sits at the window's top edge `windowTop`
// (in the content's parent), and the entries outside the window are hidden. Entries are laid
// out top down, `entryHeight` apart. Returns `first` kept within the list.
int ShowListPage(Transform& content, const std::vector<Ref<GameObject>>& entries, int first, int visible,
                 float entryHeight, float windowTop);

}  // namespace fw
