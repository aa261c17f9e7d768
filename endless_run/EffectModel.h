// One card of the choice panel: a random effect of its side, its name and description, and a
// mark while it is the chosen card of that side.
#pragma once

#include <vector>

#include "endless_run/Effect.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class EffectManager;
class Image;
class Text;

class EffectModel : public Component {
public:
    int Id = 0;                  // the card's number on its side, from 1 (template)
    bool Buff = true;            // a buff card, else a debuff card (template)
    Ref<GameObject> Mark;        // shown on the chosen card (template)
    Effect MyEffect;             // the effect this card offers
    std::vector<Text*> T;        // texts under the card: [0] name, [1] description
    std::vector<Image*> I;       // images under the card
    Ref<EffectManager> EM;

    void Awake() override;
    void Update() override;

    void Ini();
    void DoChoose();

    static void Describe(Fields<EffectModel>& f);
};

}  // namespace fw
