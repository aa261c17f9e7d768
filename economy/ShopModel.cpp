/*
 * Fills one shop card and keeps its buy button in step with the clovers held. Awake finds the
 * button, Ini copies the item and writes its texts, and Update then compares the balance with the
 * price. A press passes only the Id to ShopManager, which charges the price from its own list.
 */
#include "economy/ShopModel.h"

#include "economy/FortuneManager.h"
#include "economy/ShopManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
constexpr std::size_t kNameText = 0, kDescriptionText = 1, kCostText = 2;  // indices into T
}  // namespace

// ---- Creation

void ShopModel::Awake() {
    // Ini has to run after this, or the reset would leave Update idle.
    IsIni = false;
    BuyButton = gameObject().GetComponentInChildren<Button>();
}

// ---- Each frame

void ShopModel::Update() {
    if (!IsIni || !BuyButton) return;
    // A balance equal to the price is enough; without a FortuneManager the button stays off.
    BuyButton->interactable = FM && FM->Fortune >= MyShop.Cost;
}

// ---- Operations

void ShopModel::Ini(int _Id, const Shop& _MyShop, FortuneManager* _FM, ShopManager* _SM) {
    Id = _Id;
    MyShop = _MyShop;
    FM = _FM;
    SM = _SM;
    T.clear();
    I.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);
    if (T.size() <= kCostText) Log::Write("ShopModel: card " + gameObject().name + " needs three texts");
    if (T.size() > kNameText) T[kNameText]->text = MyShop.Name;
    if (T.size() > kDescriptionText) T[kDescriptionText]->text = MyShop.Description;
    if (T.size() > kCostText) T[kCostText]->text = NumberText::Int(MyShop.Cost);
    IsIni = true;
    Update();  // the button is right from the first drawn frame
}

void ShopModel::Buy() {
    if (SM) SM->Buy(Id);
}

void ShopModel::Describe(Fields<ShopModel>& f) {
    f.Derived("Id", &ShopModel::Id)
        .Field("IsIni", &ShopModel::IsIni)
        .Method("Buy", &ShopModel::Buy);
}

}  // namespace fw
