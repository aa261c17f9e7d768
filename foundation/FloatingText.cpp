/*
 * Builds a label in one call: it instantiates the template, shifts it, fills in the text and
 * schedules the removal, leaving the caller nothing to clean up.
 */
#include "foundation/FloatingText.h"

#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {

Text* ShowFloatingText(const Prefab& textTemplate, Transform& parent, const std::string& text, float fontSize,
                       Color color, float offsetY, double lifeSeconds) {
    GameObject* object = Instantiate(textTemplate, parent);
    if (!object) return nullptr;
    object->transform().Translate({0, offsetY, 0}, Space::World);
    Text* label = object->GetComponentInChildren<Text>();
    if (label) {
        label->text = text;
        label->fontSize = fontSize;
        label->color = color;
    }
    // Outside the check above, so a template without a Text is removed too.
    Destroy(object, lifeSeconds);
    return label;
}

}  // namespace fw
