/*
 * Swaps a menu for a panel and back: OpenPanel hands the menu to the new panel's controller
 * through Ini before hiding it, and DoClose shows it again before destroying the controller's
 * object.
 */
#include "foundation/UIController.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace fw {
namespace {
constexpr float kPaused = 0;
constexpr float kRunning = 1;
}  // namespace

// ---- Operations

void UIController::Ini(GameObject* _GO) {
    GO = _GO;
}

void UIController::DoClose() {
    if (GO) GO->SetActive(true);
    Destroy(&gameObject());
}

void UIController::SwitchTime() {
    // Any scale other than 0 counts as running: 0.5 goes to 0, and the next call gives 1, not 0.5.
    Time::SetTimeScale(Time::TimeScale() == kPaused ? kRunning : kPaused);
}

GameObject* UIController::OpenPanel(const Prefab& panel, Transform* parent, GameObject* menu,
                                    const std::function<void(GameObject&)>& prepare) {
    if (!panel || !parent) {
        Log::Write("panel " + panel.path + ": " + (panel ? "no parent to open it under" : "template missing"));
        return nullptr;
    }
    GameObject* opened = Instantiate(panel, *parent);
    if (!opened) return nullptr;
    if (prepare) prepare(*opened);
    auto* controller = opened->GetComponentInChildren<UIController>();
    if (!controller) {
        Log::Write("panel " + panel.path + ": no UIController; the menu stays shown");
        return opened;
    }
    controller->Ini(menu);
    // Hidden last, so that none of the early returns above leaves the player with neither menu nor
    // panel.
    if (menu) menu->SetActive(false);
    return opened;
}

void UIController::Describe(Fields<UIController>& f) {
    f.Field("GO", &UIController::GO)
        .Method("DoClose", &UIController::DoClose)
        .Method("SwitchTime", &UIController::SwitchTime);
}

}  // namespace fw
