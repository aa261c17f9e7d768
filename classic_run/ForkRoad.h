// The road scheme both runs walk: a start cell, five straight cells, then stretches of twelve
// randomly turning cells each ended by a fork of two arms, continued from whichever arm end
// the walker reaches. Cells are CellLength long and one is laid per cell walked, carrying the
// remainder of the frame time so the road keeps pace at any frame rate. What a run puts on
// the cells (pickups, scenery, god blocks) comes through the hooks.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;

class ForkRoad : public Component {
  public:
    static constexpr int kStraight = 0;      // direction 0: world +z
    static constexpr int kSide = 1;          // direction 1: world +x
    static constexpr int kNoFork = 2;        // FixedDirection while no arm has been reached
    static constexpr int kRandomCells = 12;  // random cells before each fork
    // A frame longer than several cells' time lays several cells, but never an unbounded burst.
    static constexpr int kMaxStepsPerFrame = 16;

    Prefab RoadCubepre;            // road cell
    Prefab BranchCubepre;          // fork end marker
    Ref<Transform> CreatePoint;    // placement point; pieces take its position and rotation
    float Cooldown = 0;            // seconds per cell, CellLength / speed
    float Break = 0;               // seconds to the next generation step
    Vector3 NowPoint;              // the last cell laid
    Vector3 fix{0, 0.9f, 0};       // a pickup's offset from its cell
    float LiveTime = 8;            // lifetime of cells, pickups and markers
    int num = 0;                   // generation counter of the stretch, 0 to 13
    int FixedDirection = kNoFork;  // the arm the walker reached, or kNoFork

    void Update() override;

    void CreateFixed(int Direction);
    void CreateRandom();
    void CreateBranch();

  protected:
    explicit ForkRoad(float cellLength) : cellLength_(cellLength) {}

    // The run's walking speed in units per second; nothing is laid while it is not positive.
    virtual float Speed() const = 0;
    virtual void OnStart() {}                 // after the start cell, before the straight ones
    virtual void OnStepBegin() {}             // each generation step, before its cell
    virtual void OnCellLaid() {}              // after each fixed or random cell
    virtual void OnRandomCell() {}            // after a random cell has been counted
    virtual void OnArm(int /*direction*/) {}  // on each fork arm's cell, CreatePoint there
    virtual void OnContinued() {}             // after the four cells continuing a reached arm

    // Lays the start cell and the straight cells from CreatePoint (defaulting to the own object).
    void LayStart();
    GameObject* Place(const Prefab& prefab, Vector3 position, double lifeSeconds);
    void Advance(int direction);  // NowPoint one cell on, CreatePoint moved there
    void MoveCreatePoint();
    float CellLength() const { return cellLength_; }

    template <class T>
    static void DescribeRoad(Fields<T>& f) {
        f.template Field<Prefab>("RoadCubepre", &ForkRoad::RoadCubepre)
            .template Field<Prefab>("BranchCubepre", &ForkRoad::BranchCubepre)
            .template Field<Ref<Transform>>("CreatePoint", &ForkRoad::CreatePoint)
            .template Field<float>("Cooldown", &ForkRoad::Cooldown)
            .template Field<float>("Break", &ForkRoad::Break)
            .template Field<Vector3>("NowPoint", &ForkRoad::NowPoint)
            .template Field<Vector3>("fix", &ForkRoad::fix)
            .template Field<float>("LiveTime", &ForkRoad::LiveTime)
            .template Field<int>("num", &ForkRoad::num)
            .template Field<int>("FixedDirection", &ForkRoad::FixedDirection);
    }

  private:
    float cellLength_;
};

}  // namespace fw
