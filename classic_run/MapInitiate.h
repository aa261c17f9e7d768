// The classic run's road generator: lays one cell per cell walked a few cells ahead of the
// walker, straight on (+z, direction 0) or to the side (+x, direction 1) at random, a fork of
// two arms with a pickup each after every twelve random cells, scenery every few cells and,
// during special events, bonus pickups. Every piece removes itself after its lifetime.
#pragma once

#include <array>
#include <string>

#include "classic_run/ForkRoad.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GameControl;

// Road cell "Prefabs/RoadCube", fork end marker "Prefabs/BranchCube", one unit long.
class MapInitiate : public ForkRoad {
public:
    static constexpr int kKinds = 7;         // fork pickup kinds of the lottery

    MapInitiate() : ForkRoad(1) {}

    Prefab RewardObjectpre;                  // pickup, "Prefabs/RewardObject"
    Prefab Mappre;                           // scenery, "Prefabs/Map/<MapId>"; absent for an unknown id
    std::array<std::string, kKinds> BuffName{"Devide", "Subtract", "Accelerate", "MultipleRateSubtract",
                                             "Slow", "MultipleRateAdd", "Multiple"};
    std::array<float, kKinds> BuffValueMax{1.6f, 20, 0.5f, 0.4f, 0.6f, 2.4f, 2.2f};
    Ref<GameControl> GC;                     // the run controller
    Vector3 MapFix;                          // a scenery piece's offset from the placement point
    int EventNum = 0;                        // bonus pickup cycle, 0 to 2

    void Start() override;

    void CreateMap();
    void CreateReward();                     // a fork pickup on the cell at CreatePoint
    void CreateEvent();                      // a bonus pickup on two of every three calls

    static void Describe(Fields<MapInitiate>& f);

protected:
    float Speed() const override;
    void OnStart() override { CreateMap(); }
    void OnStepBegin() override;
    void OnCellLaid() override;
    void OnArm(int) override { CreateReward(); }
    void OnContinued() override { CreateMap(); }
};

}  // namespace fw
