/*
 * Draws one effect when the card wakes, shows it in the child texts and hands it to the effect
 * manager when chosen; the mark follows the manager's state, so choosing another card unmarks this
 * one.
 */
#include "endless_run/EffectModel.h"

#include "endless_run/EffectManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {

void EffectModel::Awake() {
    EM = SceneLookup<EffectManager>("EffectManager");
    if (EM) MyEffect = EM->GetEffect(Buff);
    Ini();
}

void EffectModel::Update() {
    // An Id of 0 would match the manager's nothing-chosen state and show the mark before any
    // choice.
    const bool chosen = EM && Id == (Buff ? EM->BuffId : EM->DebuffId);
    if (Mark && Mark->ActiveSelf() != chosen) Mark->SetActive(chosen);
}

void EffectModel::Ini() {
    T = gameObject().GetComponentsInChildren<Text>();
    I = gameObject().GetComponentsInChildren<Image>();
    if (T.size() > 0) T[0]->text = MyEffect.Name;
    if (T.size() > 1) T[1]->text = MyEffect.Intro;
}

void EffectModel::DoChoose() {
    if (EM) EM->ChangeChoose(Id, Buff, MyEffect);
}

void EffectModel::Describe(Fields<EffectModel>& f) {
    f.Field("Id", &EffectModel::Id)
        .Field("Buff", &EffectModel::Buff)
        .Field("Mark", &EffectModel::Mark)
        .Method("DoChoose", &EffectModel::DoChoose);
}

}  // namespace fw
