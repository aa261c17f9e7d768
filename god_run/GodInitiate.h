// The god road: the classic road's scheme with cells two units long, no scenery, an attack
// pickup on two random cells in five and a god block on each arm of every fork.
#pragma once

#include "classic_run/ForkRoad.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GodGameControl;

// Road cell "Prefabs/GodRoad", fork end marker "Prefabs/GodBranch".
class GodInitiate : public ForkRoad {
  public:
    static constexpr float kCellLength = 2;

    GodInitiate() : ForkRoad(kCellLength) {}

    Prefab Godpre;            // god block, "Prefabs/God"
    Prefab Attackpre;         // attack pickup, "Prefabs/Attack"
    Ref<GodGameControl> GGC;  // the battle controller, tagged "GodGameController"

    void Start() override;

    void CreateGod(int i);  // a god block on the arm cell at CreatePoint; arm 1 turned 90°
    void CreateAttack();    // an attack pickup on the cell at CreatePoint

    static void Describe(Fields<GodInitiate>& f);

  protected:
    // Only while the run is going: an ended run lays nothing even if time moves again.
    float Speed() const override;
    void OnRandomCell() override;
    void OnArm(int direction) override { CreateGod(direction); }
};

}  // namespace fw
