#include "foundation/OpenSelect.h"

#include "foundation/UIController.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
const char* const kPanelTemplate = "Prefabs/DecorationShow";
// The list is a progression screen, a layer above the menus: it is reached the way the panel's
// file reaches it, by its object's name and its class's registered field, never by its header.
const char* const kListObject = "List";
const char* const kListClass = "CreateDecorationModel";
const char* const kListType = "Type";

// Sets the list's type; false when the panel has no such list (logged by the caller).
bool SetListType(GameObject& panel, int type) {
    Transform* list = panel.transform().Find(kListObject);
    const ClassInfo* info = ComponentRegistry::Global().Find(kListClass);
    const FieldInfo* field = info ? info->FindField(kListType) : nullptr;
    Component* component = list && field ? ComponentRegistry::FirstOf(list->gameObject(), *info) : nullptr;
    if (!component) return false;
    field->set(*component, NumberText::Int(type), {});
    return true;
}
}  // namespace

// ---- First frame

void OpenSelect::Start() {
    Pre = Resources::LoadTemplate(kPanelTemplate);
}

// ---- Button actions

// The list reads its type at its own first frame, the frame after this one.
void OpenSelect::DoOpen() {
    if (!Pre) Pre = Resources::LoadTemplate(kPanelTemplate);  // pressed in the very first frame
    UIController::OpenPanel(Pre, CanvasTrans.Get(), UI.Get(), [this](GameObject& panel) {
        if (!SetListType(panel, Type))
            Log::Write(std::string("OpenSelect: ") + kPanelTemplate + " has no object " + kListObject + " with a " + kListClass +
                       "; the panel lists its own type");
    });
}

void OpenSelect::Describe(Fields<OpenSelect>& f) {
    f.Field("CanvasTrans", &OpenSelect::CanvasTrans)
        .Field("UI", &OpenSelect::UI)
        .Field("Type", &OpenSelect::Type)
        .Method("DoOpen", &OpenSelect::DoOpen);
}

}  // namespace fw
