/*
 * Looks up registered component classes by name or runtime type, and their fields and methods by
 * name, with null for a miss; class pointers stay valid while the registry lives, since Register
 * neither replaces nor removes an entry.
 */
#include "platform/engine/ComponentRegistry.h"

#include "platform/engine/GameObject.h"

namespace fw {

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view method) const {
    for (const auto& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

const ClassInfo* ComponentRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

Component* ComponentRegistry::FirstOf(const GameObject& object, const ClassInfo& info) {
    for (const auto& c : object.Components())
        if (c->Class() == &info) return c.get();
    return nullptr;
}

const ClassInfo* ComponentRegistry::FindClassOf(const Component& component) {
    const auto& types = Global().byType_;
    // typeid sees the object's most derived type, so an unregistered subclass of a registered
    // class yields null, not its base's entry.
    const auto it = types.find(typeid(component));
    return it == types.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    // The map is ordered by key, so names come out sorted, not in registration order.
    for (const auto& [name, info] : byName_) names.push_back(name);
    return names;
}

}  // namespace fw
