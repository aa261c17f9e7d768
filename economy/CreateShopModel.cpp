/*
 * Builds one shop card per item and shows them a page at a time. Start finds the managers and the
 * card template, makes the cards, hands each its item and ends in Layout. DoTurn only changes
 * Shown and calls Layout again, so Layout is the one place that bounds Shown, moves the cards and
 * switches them on or off. Without a ShopManager or a template, Start stops before a card is made.
 */
#include "economy/CreateShopModel.h"

#include <algorithm>
#include <string>

#include "economy/FortuneManager.h"
#include "economy/ShopManager.h"
#include "economy/ShopModel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/ui/PageTurn.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kFortuneObject = "FortuneManager";
const char* const kCardTemplate = "Prefabs/ShopModel";
constexpr float kCardWidth = 850;
}  // namespace

// ---- First frame

void CreateShopModel::Start() {
    if (!SM) SM = gameObject().GetComponentInParent<ShopManager>();
    if (!FM) FM = SceneLookup<FortuneManager>(kFortuneObject);
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kCardTemplate);
    if (!SM) {
        Log::Write("CreateShopModel: no ShopManager on the shop screen; no cards");
        return;
    }
    if (!Modelpre) {
        Log::Write(std::string("CreateShopModel: the card ") + kCardTemplate + " is missing");
        return;
    }
    Total = SM->ShopTotal;
    Cards.clear();
    // Ids run from 1 while Cards counts from 0. A card that could not be made still takes its
    // entry, so item i stays at Cards[i - 1].
    for (int id = 1; id <= Total; ++id) {
        GameObject* card = Instantiate(Modelpre, transform());
        Cards.emplace_back(card);
        if (!card) continue;
        if (ShopModel* model = card->GetComponent<ShopModel>()) model->Ini(id, SM->S[id], FM.Get(), SM.Get());
    }
    if (RectTransform* list = GetComponent<RectTransform>())
        list->size = {Total > 0 ? kCardWidth : 0, static_cast<float>(Total) * Pitch};
    Layout();
}

// ---- Buttons

void CreateShopModel::DoTurn(int step) {
    Shown = Turned(Shown, step, std::max(Visible, 1));
    Layout();
}

// ---- Helpers

void CreateShopModel::Layout() {
    const int count = static_cast<int>(Cards.size());
    Visible = std::max(Visible, 1);
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs its bounds in
    // order.
    Shown = std::clamp(Shown, 0, std::max(count - 1, 0));
    // With Visible 5, a Shown of 7 loses 7 % 5 = 2 and the page starts at 5.
    Shown -= Shown % Visible;  // pages start at a multiple of Visible
    ShowTurnButtons(Previous.Get(), Next.Get(), Shown <= 0, Shown + Visible >= count);
    // Centres a full page on y = 0. With Visible 5 and Pitch 300, top is 600: the first card shown
    // sits at 600 and the fifth at -600.
    const float top = static_cast<float>(Visible - 1) * 0.5f * Pitch;
    for (int k = 0; k < count; ++k) {
        GameObject* card = Cards[k].Get();
        if (!card) continue;
        card->transform().localPosition.y = top - static_cast<float>(k - Shown) * Pitch;
        card->SetActive(k >= Shown && k < Shown + Visible);
    }
}

void CreateShopModel::Describe(Fields<CreateShopModel>& f) {
    f.Field("Previous", &CreateShopModel::Previous).Field("Next", &CreateShopModel::Next);
    f.Derived("Total", &CreateShopModel::Total)
        .Field("SM", &CreateShopModel::SM)
        .Field("FM", &CreateShopModel::FM)
        .Field("Modelpre", &CreateShopModel::Modelpre)
        .Field("Pitch", &CreateShopModel::Pitch)
        .Field("Visible", &CreateShopModel::Visible)
        .Field("Shown", &CreateShopModel::Shown)
        .Method("DoTurn", &CreateShopModel::DoTurn);
}

}  // namespace fw
