// The level-reward list: one LevelRewardModel per Reward of LevelReward.xml, side by side on a
// strip 650 units per entry. The canvas shows about one entry, so the strip turns an entry at
// a time and opens on the first reward not yet claimed. Owns LevelReward.xml.
#pragma once

#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class Button;
class DecorationManager;
class ExpManager;

class CreateLevelReward : public Component {
  public:
    static constexpr float kEntryPitch = 1100;  // strip length per entry

    Ref<DecorationManager> DM;                // set in the scene, else the one on "DecorationManager"
    Ref<ExpManager> EM;                       // set in the scene, else the one on "ExpManager"
    Prefab Modelpre;                          // the entry, "Prefabs/LevelRewardModel"
    SaveDocument xml;                         // LevelReward.xml
    std::vector<pugi::xml_node> xmlNodeList;  // its root's children
    int Total = 0;                            // entries on the strip
    int Shown = 1;                            // the entry in the middle of the screen, from 1

    Ref<Button> Previous, Next;  // the turn buttons, off at the list's ends (template)

    void Start() override;

    // Marks the _Id-th Reward (from 1) as claimed and saves; an index with no Reward, or one
    // already claimed, changes nothing.
    void DoUse(int _Id);
    void DoTurn(int step);  // moves the strip by step entries, kept on the list

    bool IsUsed(int _Id) const;  // the _Id-th Reward is recorded as claimed

    static void Describe(Fields<CreateLevelReward>& f);

  private:
    float baseX_ = 0;  // the strip's position in its template

    pugi::xml_node RewardElement(int id) const;
    void Centre();
};

}  // namespace fw
