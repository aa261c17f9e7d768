/*
 * Lays the VIP cards side by side on a strip and moves the whole strip so that one card is
 * centred. Start makes the cards from the manager's table, notes where the strip began and opens
 * on the player's level. DoTurn changes Shown and Centre does the rest: it bounds Shown, updates
 * the turn buttons and places the strip.
 */
#include "economy/CreateVIPModel.h"

#include <algorithm>

#include "economy/VIPManager.h"
#include "economy/VIPModel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/PageTurn.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kManagerObject = "VIPManager";
const char* const kCardTemplate = "Prefabs/VIPModel";
}  // namespace

// ---- First frame

void CreateVIPModel::Start() {
    if (!VIPM) VIPM = SceneLookup<VIPManager>(kManagerObject);
    if (!VIPM) {
        Log::Write("CreateVIPModel: no VIPManager in the scene; no cards");
        return;
    }
    Total = VIPM->VIPTotal;
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kCardTemplate);
    if (!Modelpre) {
        Log::Write(std::string("CreateVIPModel: the card ") + kCardTemplate + " is missing");
        return;
    }
    // Levels run from 0 to Total, hence one card more than Total. For Total 2 the strip is 3300
    // long and the cards sit at -1100, 0 and 1100.
    const float length = (Total + 1) * kCardPitch;
    for (int i = 0; i <= Total; ++i) {
        GameObject* card = Instantiate(Modelpre, transform());
        if (!card) return;
        card->transform().localPosition.x = -length / 2 + kCardPitch * (i + 0.5f);
        if (VIPModel* model = card->GetComponent<VIPModel>()) model->Ini(VIPM->V[i], i == Total);
    }
    if (RectTransform* strip = GetComponent<RectTransform>()) strip->size = {length, 0};

    // Must be read before the first Centre, which moves this same transform. Centre works from
    // this fixed start, so repeated turns do not add up.
    baseX_ = transform().localPosition.x;
    Shown = VIPM->VIPLevel;
    Centre();
}

// ---- Buttons

void CreateVIPModel::DoTurn(int step) {
    Shown = Turned(Shown, step);  // Centre then holds it within the table
    Centre();
}

// ---- Helpers

void CreateVIPModel::Centre() {
    Shown = std::clamp(Shown, 0, Total);
    ShowTurnButtons(Previous.Get(), Next.Get(), Shown <= 0, Shown >= Total);
    const float length = (Total + 1) * kCardPitch;
    const float cardX = -length / 2 + kCardPitch * (Shown + 0.5f);
    // Shifts the strip against the card's own offset: with Total 2 and Shown 2, cardX is 1100 and
    // the strip goes to baseX_ - 1100.
    transform().localPosition.x = baseX_ - cardX;
}

void CreateVIPModel::Describe(Fields<CreateVIPModel>& f) {
    f.Field("Previous", &CreateVIPModel::Previous).Field("Next", &CreateVIPModel::Next);
    f.Derived("Total", &CreateVIPModel::Total)
        .Field("VIPM", &CreateVIPModel::VIPM)
        .Field("Modelpre", &CreateVIPModel::Modelpre)
        .Field("Shown", &CreateVIPModel::Shown)
        .Method("DoTurn", &CreateVIPModel::DoTurn);
}

}  // namespace fw
