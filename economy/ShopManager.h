// The shop's item list, the purchase count and ShopData.xml. Lives on the shop screen. A
// purchase takes the clovers first (saved) and grants only then; a reward that cannot be
// granted is checked before and charges nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "economy/Shop.h"
#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Achievement;
class ExpManager;
class FortuneManager;
class RewardManager;
class Text;

class ShopManager : public Component {
public:
    static constexpr int kCapacity = 100;      // S entries; items 1 to 99, entry 0 stays empty

    int ShopTotal = 0;                         // items read
    std::int64_t BuyTotal = 0;                 // purchases made in all
    std::array<Shop, kCapacity> S;             // [1..ShopTotal] in document order
    Ref<RewardManager> RM;                     // set in the scene, else "RewardManager"
    Ref<FortuneManager> FM;                    // set in the scene, else "FortuneManager"
    Ref<ExpManager> EM;                        // set in the scene, else "ExpManager"
    SaveDocument xml;                          // ShopData.xml
    std::vector<pugi::xml_node> xmlNodeList;   // its root's children
    Ref<Achievement> MyAc;                     // set in the scene, else the one on "Canvas"; may be absent
    Ref<Text> Tip;                             // optional: what the last purchase did, for the player
    std::string LastMessage;                   // the same text, kept for the console and tests

    void Awake() override;

    // The card's buy button. Refused with a message for an Id out of range, too few clovers,
    // or a reward that cannot be granted; a purchase that went through is counted and saved.
    void Buy(int Id);
    void CheckAchieve();                       // "Shop001".."Shop004" from BuyTotal

    static void Describe(Fields<ShopManager>& f);

private:
    void Load();
    void FindManagers();
    void Say(const std::string& message, bool done = false);  // done: green, else red
    void CountPurchase();
};

}  // namespace fw
