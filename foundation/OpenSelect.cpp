#include "foundation/OpenSelect.h"

#include "foundation/UIController.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "progression/CreateDecorationModel.h"

namespace fw {
namespace {
const char* const kPanelTemplate = "Prefabs/DecorationShow";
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
        if (auto* list = panel.GetComponentInChildren<CreateDecorationModel>()) list->Type = Type;
    });
}

void OpenSelect::Describe(Fields<OpenSelect>& f) {
    f.Field("CanvasTrans", &OpenSelect::CanvasTrans)
        .Field("UI", &OpenSelect::UI)
        .Field("Type", &OpenSelect::Type)
        .Method("DoOpen", &OpenSelect::DoOpen);
}

}  // namespace fw
