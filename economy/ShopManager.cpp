/*
 * Reads the items for sale and the lifetime purchase count from the shop document, and sells items
 * for clovers. Awake finds the managers, loads the document and then reports achievements, in that
 * order because the check needs the loaded count. Buy runs through its refusals first and only
 * then opens a transaction around payment, reward and count. Load and CountPurchase share the
 * document and its node list, so the count is written back into the nodes it was read from.
 */
#include "economy/ShopManager.h"

#include <cstring>
#include <limits>

#include "economy/FortuneManager.h"
#include "economy/RewardManager.h"
#include "foundation/Achievement.h"
#include "foundation/ListBound.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
const char* const kDocument = "ShopData";
const char* const kRoot = "ShopData";
const char* const kShopElement = "Shop";
const char* const kBuyTotalElement = "BuyTotal";
const char* const kExp = "Exp";
const char* const kAchievementObject = "Canvas";
const char* const kLogPrefix = "ShopData.xml: ";

const char* const kBought = "购买成功：";
const char* const kTooFew = "幸运草不足";
const char* const kNotSold = "该商品无法购买";

struct Tier {
    std::int64_t purchases;
    const char* key;
};
// Thresholds are inclusive and cumulative: a count of 150 reports both Shop001 and Shop002.
constexpr Tier kTiers[] = {{10, "Shop001"}, {100, "Shop002"}, {1000, "Shop003"}, {10000, "Shop004"}};

bool Named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// An empty value reads 0; anything else must be a whole number.
float ReadValue(const SaveDocument& doc, const pugi::xml_node& node, const char* attribute) {
    // Read as text first, because an empty attribute has to mean 0 here instead of reaching the
    // integer reader.
    const std::string text = ReadText(node, attribute);
    if (text.empty()) return 0;
    return static_cast<float>(ReadInt(doc, node, attribute));
}

}  // namespace

// ---- Creation

void ShopManager::Awake() {
    FindManagers();
    if (!MyAc) MyAc = SceneLookup<Achievement>(kAchievementObject);
    Load();
    // The only moment purchase achievements are checked: a tier crossed by a purchase is
    // reported the next time the shop opens.
    CheckAchieve();
}

// ---- Button actions

void ShopManager::Buy(int Id) {
    // Looked up again on each press, so a manager absent at Awake can still be found; references
    // already held are kept.
    FindManagers();
    // Ids start at 1. Slot 0 holds a blank item and must not be sold.
    if (Id < 1 || Id > ShopTotal) {
        Log::Write(kLogPrefix + std::string("no item ") + NumberText::Int(Id) + " (1 to " +
                   NumberText::Int(ShopTotal) + ")");
        Say(kNotSold);
        return;
    }
    const Shop& item = S[Id];
    if (!FM || !RM) {
        Log::Write("ShopManager: no FortuneManager or RewardManager in the scene; nothing sold");
        Say(kNotSold);
        return;
    }
    // An experience item scales with the player's level.
    float value1 = item.Value1;
    if (item.Type == kExp) {
        if (!EM) {
            Say(RefusalText(RewardRefusal::NoManager));
            return;
        }
        // Scaled before the check below, so CanReward and Reward see the same amount: Value1 50 at
        // level 12 gives 600.
        value1 = item.Value1 * static_cast<float>(EM->Level);
    }
    std::string why;
    // Asked before the price is compared, so a player who can neither receive the item nor afford
    // it reads the reward's refusal.
    if (const RewardRefusal refusal = RM->CanReward(item.Type, value1, item.Value2, &why);
        refusal != RewardRefusal::None) {
        Log::Write(kLogPrefix + item.Name + ": not sold: " + why);
        Say(RefusalText(refusal));
        return;
    }
    // Having exactly the price is enough.
    if (FM->Fortune < item.Cost) {
        Say(kTooFew);
        return;
    }
    // Payment, grant and count are one change: a crash between their saves neither takes the
    // clovers for nothing nor grants twice.
    SaveStore::Transaction change(SaveStore::Current());
    // Payment comes first, and the short circuit means no reward is attempted when it fails.
    // Either failure returns before Commit.
    if (!FM->Buy(item.Cost) || !RM->Reward(item.Type, value1, item.Value2)) {
        Say(RefusalText(RewardRefusal::CannotSave));
        return;
    }
    // Must stay ahead of Commit so that the count's save belongs to the same change.
    CountPurchase();
    if (!change.Commit()) {
        Say(RefusalText(RewardRefusal::CannotSave));
        return;
    }
    Say(kBought + item.Name, true);
}

// Passes on each tier reached, not just newly crossed ones, so the same key is sent again at later
// checks.
void ShopManager::CheckAchieve() {
    if (!MyAc) return;
    for (const Tier& t : kTiers)
        if (BuyTotal >= t.purchases) MyAc->Achieve(t.key);
}

// ---- Helpers

void ShopManager::Load() {
    // Everything is reset first because Load also runs again, through the reload callback and
    // after a refused document; old items must not mix with new ones.
    S.fill(Shop{});
    ShopTotal = 0;
    BuyTotal = 0;
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kDocument);
    // Set after each Open, since the assignment above replaces the whole document object.
    xml.reload = [this] { Load(); };
    // Remembered before Children is called: if readable drops during that call, the document
    // parsed but had no root element. When Refuse returns true, loading starts over.
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kRoot);
    if (parsed && !xml.readable && store.Refuse(xml, kRoot, "no root element")) return Load();
    // Follows the loop so that a format error can be reported with the element it came from.
    const char* element = kRoot;
    // One less than the array size, because slot 0 is never filled.
    ListBound items(xml.path, "items", kCapacity - 1);
    try {
        for (const pugi::xml_node& node : xmlNodeList) {
            element = node.name();
            if (Named(node, kBuyTotalElement)) BuyTotal = ReadInt64(xml, node, "Amount");
            if (!Named(node, kShopElement)) continue;
            // Full: the rest are logged once and not read. Not break: the purchase count may come
            // after them. Only items for sale take a place.
            if (items.Taken() == items.Limit()) {
                items.Admit();
                continue;
            }
            // Built in a local, so a format error halfway through the attributes leaves no partial
            // item in the list.
            Shop item;
            item.Name = ReadText(node, "Name");
            item.Type = ReadText(node, "Type");
            item.Description = ReadText(node, "Description");
            item.Cost = ReadInt(xml, node, "Cost");
            item.Value1 = ReadValue(xml, node, "Value1");
            item.Value2 = ReadValue(xml, node, "Value2");
            // A negative price would pay the player for buying.
            if (item.Cost < 0) {
                Log::Write(kLogPrefix + item.Name + ": Cost " + NumberText::Int(item.Cost) +
                           " is negative; the item is not sold");
                continue;
            }
            items.Admit();
            // The first accepted item lands in slot 1. Ids follow accepted rows, not document
            // rows: if the second of three is skipped for its price, the third becomes item 2.
            S[++ShopTotal] = item;
        }
    } catch (const SaveFormatError& e) {
        // When Refuse returns false, the items read before the error stay for sale.
        if (store.Refuse(xml, element, e.what())) return Load();
    }
    if (BuyTotal < 0) BuyTotal = 0;
}

void ShopManager::FindManagers() {
    if (!RM) RM = SceneLookup<RewardManager>("RewardManager");
    if (!FM) FM = SceneLookup<FortuneManager>("FortuneManager");
    if (!EM) EM = SceneLookup<ExpManager>("ExpManager");
}

// The message is kept in LastMessage even when no Tip text exists to show it.
void ShopManager::Say(const std::string& message, bool done) {
    LastMessage = message;
    if (!Tip) return;
    Tip->text = message;
    Tip->color = done ? Color::Green() : Color::Red();
}

void ShopManager::CountPurchase() {
    // Stops at the maximum, as incrementing past it would be signed overflow.
    if (BuyTotal < std::numeric_limits<std::int64_t>::max()) ++BuyTotal;
    bool written = false;
    // Updates each matching element. Load lets the last one win, so duplicates have to carry the
    // same number.
    for (pugi::xml_node& node : xmlNodeList)
        if (Named(node, kBuyTotalElement)) {
            WriteInt(node, "Amount", BuyTotal);
            written = true;
        }
    // A document without the element gets one at its first purchase. The new node also joins the
    // list, so the next purchase updates it instead of appending a second.
    if (!written && xml.readable) {
        pugi::xml_node node = xml.Root(kRoot).append_child(kBuyTotalElement);
        WriteInt(node, "Amount", BuyTotal);
        xmlNodeList.push_back(node);
    }
    // The count only feeds achievements: a purchase already paid and granted stands even when
    // this save fails (logged by the store).
    SaveStore::Current().Save(xml);
}

void ShopManager::Describe(Fields<ShopManager>& f) {
    f.Derived("ShopTotal", &ShopManager::ShopTotal)
        .Derived("BuyTotal", &ShopManager::BuyTotal)
        .Field("RM", &ShopManager::RM)
        .Field("FM", &ShopManager::FM)
        .Field("EM", &ShopManager::EM)
        .Field("MyAc", &ShopManager::MyAc)
        .Field("Tip", &ShopManager::Tip)
        .Derived("LastMessage", &ShopManager::LastMessage)
        .Method("Buy", &ShopManager::Buy)
        .Method("CheckAchieve", &ShopManager::CheckAchieve);
}

}  // namespace fw
