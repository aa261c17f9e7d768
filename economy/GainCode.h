// The code panel: the player types a gift code and confirms; a code of the list that was not
// used yet grants its reward once. The code is marked used and saved before anything is
// granted, and a reward that cannot be granted leaves it unused and says why. The answer shows
// under the field and the panel stays with the typed text (a panel without that place removes
// itself after every attempt and answers with a pop-up over the canvas).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "economy/RewardManager.h"
#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class BoxManager;
class DecorationManager;
class FortuneManager;
class GodWeaponBagManager;
class RewardManager;
class ResultControl;
class Text;
class Transform;

class GainCode : public Component {
public:
    static constexpr int kCapacity = 100;          // codes 1 to 99, entry 0 never filled

    std::array<std::string, kCapacity> Code;       // code texts, compared exactly
    std::array<std::string, kCapacity> RewardType; // "1".."4" decoration kinds, "5" box, "Lottery", "Fortune"
    int TotalCode = 0;                             // codes read
    std::array<bool, kCapacity> CodeUsed{};        // redeemed
    std::array<float, kCapacity> RewardValue{};    // each code's value
    Prefab Resultpre;                              // the pop-up, "Prefabs/Result"
    Ref<Transform> CanvasTransform;                // the UI root "Canvas", parent of the pop-up
    Ref<DecorationManager> DM;
    Ref<BoxManager> BM;
    Ref<GodWeaponBagManager> GWBM;
    Ref<FortuneManager> FM;
    Ref<RewardManager> RM;                         // checks a reward before the code is spent
    Ref<Text> T;                                   // the text the player typed (set in the scene)
    Ref<Transform> ResultParent;                   // where the answer shows under the field; may be absent
    SaveDocument xml;                              // CodeData.xml
    std::vector<pugi::xml_node> xmlNodeList;       // its root's children

    void Start() override;

    void CheckCode();                              // the confirm button

    static void Describe(Fields<GainCode>& f);

private:
    std::array<pugi::xml_node, kCapacity> elements_;  // the Code element of each entry
    bool loaded_ = false;

    void Load();
    ResultControl* ShowResult();                   // a fresh answer, under the field or the canvas
    // The check and the grant by the code's own kinds; refusal text when it cannot be granted.
    RewardRefusal Refusal(int id);                 // why code id cannot grant now; None when it can
    static bool Later(RewardRefusal refusal);      // the same code may grant another time
    bool Grant(int id);
    bool Redeem(int id);                           // grants and marks used as one change
};

}  // namespace fw
