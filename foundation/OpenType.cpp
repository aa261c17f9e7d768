/*
 * Copies the button's caption into Title and, on a press, shows the panel and hands Title to the
 * reader.
 */
#include "foundation/OpenType.h"

#include "foundation/TextReader.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fw {

// ---- First frame

void OpenType::Start() {
    ReadCaption();
}

// ---- Button actions

void OpenType::DoOpen() {
    if (Title.empty()) ReadCaption();  // pressed before the first frame ran
    if (TextShow) TextShow->SetActive(true);
    if (TR) TR->Ini(Title);
}

void OpenType::Describe(Fields<OpenType>& f) {
    f.Field("TR", &OpenType::TR).Field("TextShow", &OpenType::TextShow).Method("DoOpen", &OpenType::DoOpen);
}

// ---- Helpers

void OpenType::ReadCaption() {
    // With no Text below the object Title stays empty, so the next press looks for one again.
    if (auto* caption = gameObject().GetComponentInChildren<Text>()) Title = caption->text;
}

}  // namespace fw
