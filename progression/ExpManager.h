// Owns the player's experience level, the experience toward the next one and ExpData.xml. Lives
// on the scene object "ExpManager"; loads when created so that result screens, the shop and the
// level-reward list read Level at their first frame. Levels above MaxLevel become lottery
// chances at the manager's first frame.
#pragma once

#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Achievement;
class GodWeaponBagManager;

class ExpManager : public Component {
  public:
    static constexpr int MaxLevel = 110;  // the level cap; not a scene setting

    float CurExp = 0;                         // experience gathered toward the next level
    float NeedExp = 0;                        // experience the current level needs to rise
    int Level = 1;                            // current level, at least 1
    float BasicExp = 0;                       // base factor of the curve, from the save (read only)
    SaveDocument xml;                         // ExpData.xml
    std::vector<pugi::xml_node> xmlNodeList;  // its root's children
    Ref<Achievement> MyAc;                    // set in the scene, else the one on "Canvas"; may be absent
    Ref<GodWeaponBagManager> GWBM;            // set in the scene, else "GodWeaponBagManager"; may be absent

    void Awake() override;
    void Start() override;

    // Adds experience and raises the level as often as it allows, then reports the level
    // achievements and saves. A negative Amount lowers CurExp, never Level; a non-finite one
    // adds nothing.
    void AddExp(float Amount);
    void CheckAchieve();  // "Level001".."Level009" by tens, "Level010" at 100

    // Experience level L needs to rise: BasicExp × L × (L / 3 + 1), × (L / 10 − 4) from 80 on.
    static float NeedFor(float basicExp, int level);
    // Lottery chances for a level above MaxLevel when it is pushed back to it; 0 at or below.
    static int ChancesForLevel(int level);

    static void Describe(Fields<ExpManager>& f);

  private:
    bool stuckLogged_ = false;  // the "levels cannot rise" line was written

    void Load();
    void CapLevel();
    bool SaveCurrent();  // writes Level and Exp on every Current child
};

}  // namespace fw
