#include "foundation/PanelOpener.h"

#include "foundation/UIController.h"
#include "platform/engine/Resources.h"

namespace fw {

// ---- First frame

void PanelOpener::Start() { Pre = Resources::LoadTemplate(panelTemplate_); }

// ---- Button actions

void PanelOpener::DoOpen() {
    if (!Pre) Pre = Resources::LoadTemplate(panelTemplate_);  // pressed in the very first frame
    UIController::OpenPanel(Pre, CanvasTrans.Get(), UI.Get());
}

}  // namespace fw
