// Fills the shop screen with one card per item. The engine draws no scrolling views, so the
// list shows `Visible` cards one under the other and turns a page at a time.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class Button;
class FortuneManager;
class GameObject;
class ShopManager;

class CreateShopModel : public Component {
public:
    int Total = 0;                         // cards made: the shop's items
    Ref<ShopManager> SM;                   // set in the scene, else the one on this panel
    Ref<FortuneManager> FM;                // set in the scene, else "FortuneManager"
    Prefab Modelpre;                       // "Prefabs/ShopModel"
    float Pitch = 300;                     // distance between cards (scene)
    int Visible = 5;                       // cards shown at once (scene)
    int Shown = 0;                         // the first card shown, from 0
    std::vector<Ref<GameObject>> Cards;    // item i is Cards[i - 1]

    Ref<Button> Previous, Next;  // the turn buttons, off at the list's ends (template)

    void Start() override;

    void DoTurn(int step);                 // button: moves by step pages, kept on the list

    static void Describe(Fields<CreateShopModel>& f);

private:
    void Layout();
};

}  // namespace fw
