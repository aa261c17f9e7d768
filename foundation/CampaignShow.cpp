/*
 * Loads the campaign panel's template in the first frame; the button's DoOpen then passes it to
 * UIController::OpenPanel with the canvas and the menu object.
 */
#include "foundation/CampaignShow.h"

#include "foundation/UIController.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"

namespace fw {
namespace {
const char* const kPanelTemplate = "Prefabs/CampaignShow";
}  // namespace

// ---- First frame

void CampaignShow::Start() {
    Pre = Resources::LoadTemplate(kPanelTemplate);
}

// ---- Button actions

void CampaignShow::DoOpen() {
    // Pre is also still empty after a failed load, so each press tries again.
    if (!Pre) Pre = Resources::LoadTemplate(kPanelTemplate);  // pressed in the very first frame
    UIController::OpenPanel(Pre, CanvasTrans.Get(), UI.Get());
}

void CampaignShow::Describe(Fields<CampaignShow>& f) {
    f.Field("CanvasTrans", &CampaignShow::CanvasTrans).Field("UI", &CampaignShow::UI).Method("DoOpen", &CampaignShow::DoOpen);
}

}  // namespace fw
