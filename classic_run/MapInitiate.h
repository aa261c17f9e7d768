// The classic run's road generator: lays one cell per cell walked a few cells ahead of the
// walker, straight on (+z, direction 0) or to the side (+x, direction 1) at random, a fork of
// two arms with a pickup each after every twelve random cells, scenery every few cells and,
// during special events, bonus pickups. Every piece removes itself after its lifetime.
#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GameControl;

class MapInitiate : public Component {
public:
    static constexpr int kKinds = 7;         // fork pickup kinds of the lottery
    static constexpr int kStraight = 0;      // direction 0: world +z
    static constexpr int kSide = 1;          // direction 1: world +x
    static constexpr int kNoFork = 2;        // FixedDirection while no arm has been reached

    Prefab RoadCubepre;                      // road cell, "Prefabs/RoadCube"
    Prefab RewardObjectpre;                  // pickup, "Prefabs/RewardObject"
    Prefab BranchCubepre;                    // fork end marker, "Prefabs/BranchCube"
    Prefab Mappre;                           // scenery, "Prefabs/Map/<MapId>"; absent for an unknown id
    std::array<std::string, kKinds> BuffName{"Devide", "Subtract", "Accelerate", "MultipleRateSubtract",
                                             "Slow", "MultipleRateAdd", "Multiple"};
    std::array<float, kKinds> BuffValueMax{1.6f, 20, 0.5f, 0.4f, 0.6f, 2.4f, 2.2f};
    Ref<Transform> CreatePoint;              // placement point; pieces take its position and rotation
    Ref<GameControl> GC;                     // the run controller
    float Cooldown = 0;                      // seconds per cell, 1 / MoveSpeed
    float Break = 0;                         // seconds to the next generation step
    Vector3 NowPoint;                        // the last cell laid
    Vector3 fix{0, 0.9f, 0};                 // a pickup's offset from its cell
    Vector3 MapFix;                          // a scenery piece's offset from the placement point
    float LiveTime = 8;                      // lifetime of cells, pickups, scenery, markers
    int num = 0;                             // generation counter of the stretch, 0 to 13
    int EventNum = 0;                        // bonus pickup cycle, 0 to 2
    int FixedDirection = kNoFork;            // the arm the walker reached, or kNoFork

    void Start() override;
    void Update() override;

    void CreateMap();
    void CreateFixed(int Direction);
    void CreateRandom();
    void CreateBranch();
    void CreateReward();                     // a fork pickup on the cell at CreatePoint
    void CreateEvent();                      // a bonus pickup on two of every three calls

    static void Describe(Fields<MapInitiate>& f);

private:
    GameObject* Place(const Prefab& prefab, Vector3 position, double lifeSeconds);
    void Advance(int direction);             // NowPoint one cell on, CreatePoint moved there
    void MoveCreatePoint();
};

}  // namespace fw
