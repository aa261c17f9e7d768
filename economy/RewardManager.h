// The one entry point from a reward kind ("Decoration", "Exp", "Box", "Lottery", "Fortune") and
// its values to the manager that grants it; the shop and the gift cards grant through here.
// Lives on the scene object "RewardManager" and finds the managers by their object names.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class BoxManager;
class DecorationManager;
class ExpManager;
class FortuneManager;
class GodWeaponBagManager;
class GodWeaponManager;

// Why a reward was not granted; None when it can be.
enum class RewardRefusal { None, UnknownKind, NoManager, BadValue, NoSuchItem, Owned, NoFreeSlot, CannotSave };

// What the player reads when a reward was refused.
const char* RefusalText(RewardRefusal refusal);

class RewardManager : public Component {
public:
    Ref<BoxManager> BM;
    Ref<DecorationManager> DM;
    Ref<ExpManager> EM;
    Ref<GodWeaponManager> GWM;       // looked up like the others; no reward kind uses it
    Ref<GodWeaponBagManager> GWBM;
    Ref<FortuneManager> FM;

    void Awake() override;           // the lookup, so cards see the managers at their first frame

    // Grants the reward; true when it was granted. Nothing is granted, and false comes back,
    // for an unknown kind, a missing manager, values that are not finite or outside the int
    // range (after truncation toward zero), a decoration that does not exist or is owned, a
    // box with no free slot, or a document that cannot be saved.
    bool Reward(const std::string& Type, float Value1, float Value2);
    // The same with one value; "Decoration" needs two and is refused here.
    bool Reward(const std::string& Type, float Value);
    // Whether Reward would grant, without granting: buyers check before they take payment.
    // The log's wording of why not goes to why when given.
    RewardRefusal CanReward(const std::string& Type, float Value1, float Value2, std::string* why = nullptr);

    void DoReward(const std::string& text);  // the console's form: "Type,Value1[,Value2]"

    static void Describe(Fields<RewardManager>& f);

private:
    void FindManagers();
};

// A float reward value as an int: truncated toward zero; none when not finite or outside int.
bool RewardInt(float value, int& out);

}  // namespace fw
