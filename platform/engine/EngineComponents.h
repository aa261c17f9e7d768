// Registers the engine's own component classes (physics, rendering, canvas widgets).
#pragma once

namespace fw {
class ComponentRegistry;
void RegisterEngineComponents(ComponentRegistry& registry);
}  // namespace fw
