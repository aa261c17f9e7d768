/*
 * Re-reads the effect manager's choice every frame to gate the confirm button; on confirm the
 * manager stacks the choice first, then time runs again and the panel's object is destroyed.
 */
#include "endless_run/ChooseEffect.h"

#include "endless_run/EffectManager.h"
#include "endless_run/UltimateGameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
constexpr float kRunning = 1;
}  // namespace

void ChooseEffect::Awake() {
    EM = SceneLookup<EffectManager>("EffectManager");
    GC = SceneLookup<UltimateGameControl>("Canvas");
    // A choice left open when the last run ended must not be stacked by this panel's confirm.
    if (EM) EM->ClearChoose();
    if (B) B->interactable = false;
}

void ChooseEffect::Update() {
    if (B) B->interactable = EM && EM->HasChoice();
    if (GC && !GC->GameStatus) Destroy(&gameObject());
}

void ChooseEffect::DoConfirm() {
    // Tested again here because DoConfirm is also registered by name in Describe, and the button's
    // state is only as fresh as the last Update.
    if (!EM || !EM->HasChoice()) {
        Log::Write("ChooseEffect: choose one buff and one debuff first");
        return;
    }
    EM->ConfirmChoose();
    Time::SetTimeScale(kRunning);
    Destroy(&gameObject());
}

void ChooseEffect::Describe(Fields<ChooseEffect>& f) {
    f.Field("B", &ChooseEffect::B).Method("DoConfirm", &ChooseEffect::DoConfirm);
}

}  // namespace fw
