// Owns the player's clovers ("幸运草"), the total ever gained and FortuneData.xml: the only place
// clovers change. Lives on the scene object "FortuneManager"; loads when created so that shop
// cards, gift cards and codes read Fortune at their first frame.
#pragma once

#include <cstdint>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Achievement;
class Text;

class FortuneManager : public Component {
public:
    int Fortune = 0;                           // clovers held now, never below 0
    std::int64_t Total = 0;                    // clovers gained in all, never reduced by spending
    std::vector<pugi::xml_node> xmlNodeList;   // its root's children
    SaveDocument xml;                          // FortuneData.xml
    Ref<Achievement> MyAc;                     // set in the scene, else the one on "Canvas"; may be absent
    Ref<Text> CurF;                            // optional: shows Fortune
    Ref<Text> TotalF;                          // optional: shows Total

    void Awake() override;
    void Update() override;

    // Adds clovers to both counts (held within their types), reports the clover achievements and
    // saves. False, and nothing changes, for an amount of 0 or less or when the save fails.
    bool AddFortune(int Amount);
    // Spends clovers and saves; Total stays. False, and nothing changes, when fewer are held,
    // for a negative amount or when the save fails.
    bool Buy(int Amount);
    void AddFortuneAction(int Amount) { AddFortune(Amount); }  // the console's form
    void CheckAchieve();                       // "Fortune001".."Fortune004" from Total
    bool CanSave() const;                      // the document is readable and not refused

    static void Describe(Fields<FortuneManager>& f);

private:
    void Load();
    bool Write(int fortune, std::int64_t total);  // both counts to every child, then save
};

}  // namespace fw
