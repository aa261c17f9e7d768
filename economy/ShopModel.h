// One shop card: the item's name, description and price, and a buy button pressable exactly
// while the clovers held cover the price.
#pragma once

#include <vector>

#include "economy/Shop.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Button;
class FortuneManager;
class Image;
class ShopManager;
class Text;

class ShopModel : public Component {
public:
    Shop MyShop;                    // the item shown
    int Id = 0;                     // its index in the shop's S, from 1
    std::vector<Ref<Text>> T;       // the card's texts in hierarchy order: name, description, price
    std::vector<Ref<Image>> I;      // its images in hierarchy order
    Ref<Button> BuyButton;          // the first button among the card's descendants
    Ref<FortuneManager> FM;
    Ref<ShopManager> SM;
    bool IsIni = false;             // filled

    void Awake() override;
    void Update() override;

    void Ini(int _Id, const Shop& _MyShop, FortuneManager* _FM, ShopManager* _SM);
    void Buy();                     // the buy button

    static void Describe(Fields<ShopModel>& f);
};

}  // namespace fw
