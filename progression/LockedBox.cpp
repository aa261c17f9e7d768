/*
 * Awake finds the entry's text and Ini writes the unlock rule into it, so Ini has to come after
 * Awake.
 */
#include "progression/LockedBox.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fw {

// ---- Creation

void LockedBox::Awake() {
    T = gameObject().GetComponentInChildren<Text>();
}

// ---- Operations

void LockedBox::Ini(const std::string& need) {
    if (T) T->text = need;
}

void LockedBox::Describe(Fields<LockedBox>&) {}

}  // namespace fw
