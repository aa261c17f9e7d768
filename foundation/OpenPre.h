// A button that opens any template by name, under its own object or under the UI root, moved
// by an offset. Nothing is hidden, so closing the panel has nothing to give back.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;

class OpenPre : public Component {
public:
    std::string PreName;                     // template path after "Prefabs/"
    Vector3 Fix;                             // offset from the template's own position
    Ref<Transform> CanvasTrans;              // the object "Canvas", found at creation
    Prefab Pre;                              // the template last loaded

    void Awake() override;

    void DoOpen();                           // under this object
    void DoOpenCanvas();                     // under the UI root

    static void Describe(Fields<OpenPre>& f);

private:
    void Open(Transform* parent);
};

}  // namespace fw
