/*
 * Walks each canvas tree parent first and lets every later hit overwrite the earlier one, so what
 * remains is the top-most widget. DispatchTap clicks it only if it is a button; an image there
 * swallows the tap.
 */
#include "platform/ui/Pointer.h"

#include "platform/engine/Scene.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

void Walk(GameObject& object, Vector2 point, Component*& top) {
    if (!object.ActiveSelf()) return;
    if (auto* rect = object.GetComponent<RectTransform>(); rect && rect->Contains(point)) {
        if (auto* image = object.GetComponent<Image>(); image && image->enabled && image->raycastTarget) top = image;
        // A disabled-looking button with a refusal still takes the tap, because Click then shows
        // that text.
        if (auto* button = object.GetComponent<Button>(); button && button->enabled && (button->interactable || !button->refusal.empty()))
            top = button;
    }
    // Children are tried even when the point misses the parent's rectangle.
    for (Transform* child : object.transform().Children()) Walk(child->gameObject(), point, top);
}

}  // namespace

Component* HitTest(Scene& scene, Vector2 point) {
    Component* top = nullptr;
    for (GameObject* root : scene.Roots())
        if (root->GetComponent<Canvas>()) Walk(*root, point, top);
    return top;
}

void DispatchTap(Scene& scene, Vector2 point) {
    if (auto* button = dynamic_cast<Button*>(HitTest(scene, point))) button->Click();
}

}  // namespace fw
