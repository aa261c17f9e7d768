// What game code calls on the running scene: create from templates, destroy, find.
#pragma once

#include <string_view>

#include "platform/engine/Engine.h"

namespace fw {

// At a world position and rotation, as a scene root.
inline GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation) {
    return Engine::Current().Instantiate(prefab, nullptr, &position, &rotation);
}
// Under a parent, keeping the template's local position.
inline GameObject* Instantiate(const Prefab& prefab, Transform& parent) {
    return Engine::Current().Instantiate(prefab, &parent);
}
// Through the object's own scene: while a scene switch tears the old one down, its objects'
// OnDestroy may still destroy each other.
inline void Destroy(GameObject* object, double delaySeconds = 0) {
    if (object && object->Alive()) object->scene().Destroy(object, delaySeconds);
}
inline void Destroy(Component* component, double delaySeconds = 0) {
    if (component && component->Alive()) component->gameObject().scene().Destroy(component, delaySeconds);
}
inline GameObject* Find(std::string_view name) { return Engine::Current().ActiveScene().Find(name); }
inline GameObject* FindWithTag(std::string_view tag) { return Engine::Current().ActiveScene().FindWithTag(tag); }

// The component T of the active object with that name, or null.
template <class T>
T* SceneLookup(std::string_view name) {
    GameObject* object = Find(name);
    return object ? object->GetComponent<T>() : nullptr;
}
// The component T of the first active object with that tag, or null.
template <class T>
T* TagLookup(std::string_view tag) {
    GameObject* object = FindWithTag(tag);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace fw
