/*
 * Opens the mode panel on a button press: Start loads its template ahead of time, and DoOpen gives
 * it to UIController::OpenPanel along with the canvas and the menu object.
 */
#include "foundation/ChooseGameMode.h"

#include "foundation/UIController.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"

namespace fw {
namespace {
const char* const kPanelTemplate = "Prefabs/ChooseGameMode";
}  // namespace

// ---- First frame

void ChooseGameMode::Start() {
    Pre = Resources::LoadTemplate(kPanelTemplate);
}

// ---- Button actions

void ChooseGameMode::DoOpen() {
    // A load that failed in Start is repeated here on each press.
    if (!Pre) Pre = Resources::LoadTemplate(kPanelTemplate);  // pressed in the very first frame
    UIController::OpenPanel(Pre, CanvasTrans.Get(), UI.Get());
}

void ChooseGameMode::Describe(Fields<ChooseGameMode>& f) {
    f.Field("CanvasTrans", &ChooseGameMode::CanvasTrans).Field("UI", &ChooseGameMode::UI).Method("DoOpen", &ChooseGameMode::DoOpen);
}

}  // namespace fw
