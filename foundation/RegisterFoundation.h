// Registers the foundation's component classes (menus, settings, version check) for the loader
// and the console; game/GameRegistry.h gathers every folder's registration.
#pragma once

namespace fw {
class ComponentRegistry;

void RegisterFoundation(ComponentRegistry& registry);

}  // namespace fw
