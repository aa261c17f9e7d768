// Fills the VIP screen: one card per level of the VIP manager's table, side by side on a strip
// 850 units per card. The canvas shows about one card, so the strip turns a card at a time
// and opens on the player's own level.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class Button;
class VIPManager;

class CreateVIPModel : public Component {
public:
    static constexpr float kCardPitch = 1100;  // strip length per card

    int Total = 0;            // copy of VIPTotal
    Ref<VIPManager> VIPM;     // set in the scene, else the one on "VIPManager"
    Prefab Modelpre;          // the card, "Prefabs/VIPModel"
    int Shown = 0;            // the card centred on the screen

    Ref<Button> Previous, Next;  // the turn buttons, off at the list's ends (template)

    void Start() override;

    void DoTurn(int step);    // moves the strip by step cards, kept on the table

    static void Describe(Fields<CreateVIPModel>& f);

private:
    float baseX_ = 0;         // the strip's position in its template

    void Centre();
};

}  // namespace fw
