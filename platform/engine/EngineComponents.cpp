/*
 * Registers the engine's built-in components, from physics and rendering to UI widgets, under the
 * names by which the registry finds them. Names already registered are skipped, so an entry made
 * earlier under one of these names stays.
 */
#include "platform/engine/EngineComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"

namespace fw {

void RegisterEngineComponents(ComponentRegistry& r) {
    r.Register<BoxCollider>("BoxCollider");
    r.Register<Rigidbody>("Rigidbody");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Camera>("Camera");
    r.Register<AudioSource>("AudioSource");
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<Text>("Text");
    r.Register<Image>("Image");
    r.Register<Button>("Button");
    r.Register<InputField>("InputField");
}

}  // namespace fw
