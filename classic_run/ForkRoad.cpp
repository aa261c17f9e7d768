#include "classic_run/ForkRoad.h"

#include "classic_run/Branch.h"
#include "platform/engine/World.h"

namespace fw {
namespace {
constexpr double kStartCellLife = 3;  // the walker leaves the start cell at once
constexpr int kStraightStart = 5;     // straight cells after the start cell
constexpr int kArmContinuation = 4;   // cells laid on from the reached arm's end
constexpr int kArmCells = 2;          // an arm is its cell and its end marker
}  // namespace

// ---- Each frame

void ForkRoad::Update() {
    // Speed can come from save data: without a positive one nothing walks, so nothing is laid.
    const float speed = Speed();
    if (!(speed > 0)) return;
    Cooldown = cellLength_ / speed;
    Break -= Time::DeltaTime();
    // The remainder carries over, so cells come at the walker's own pace whatever the frame
    // length; restarting from Cooldown each time laid them slower than it walked.
    for (int steps = 0; Break < 0 && steps < kMaxStepsPerFrame; ++steps) {
        OnStepBegin();
        if (num < kRandomCells) CreateRandom();
        if (num == kRandomCells) CreateBranch();
        if (FixedDirection == kStraight || FixedDirection == kSide) {
            if (FixedDirection == kStraight) {
                // From the side arm's end to the straight arm's.
                const float arm = kArmCells * cellLength_;
                NowPoint += Vector3{-arm, 0, arm};
                MoveCreatePoint();
            }
            for (int i = 0; i < kArmContinuation; ++i) CreateFixed(FixedDirection);
            OnContinued();
            FixedDirection = kNoFork;
            num = 0;
        }
        Break += Cooldown;
    }
    if (Break < 0) Break = 0;
}

// ---- Road pieces

void ForkRoad::LayStart() {
    if (!CreatePoint) CreatePoint = &transform();
    Place(RoadCubepre, CreatePoint->Position(), kStartCellLife);
    NowPoint = CreatePoint->Position();
    OnStart();
    for (int i = 0; i < kStraightStart; ++i) CreateFixed(kStraight);
}

void ForkRoad::CreateFixed(int Direction) {
    Advance(Direction);
    Place(RoadCubepre, NowPoint, LiveTime);
    OnCellLaid();
}

void ForkRoad::CreateRandom() {
    Advance(Random::Range(0, 2) == 1 ? kSide : kStraight);
    Place(RoadCubepre, NowPoint, LiveTime);
    OnCellLaid();
    ++num;
    OnRandomCell();
}

void ForkRoad::CreateBranch() {
    const Vector3 P = NowPoint;
    CreateFixed(kStraight);
    OnArm(kStraight);
    Advance(kStraight);
    // Both end markers live as long as the cells: a shorter life let the straight one vanish
    // before a slow walker reached it, and the correct arm dropped it.
    if (GameObject* end = Place(BranchCubepre, NowPoint, LiveTime))
        if (auto* b = end->GetComponent<Branch>()) b->Ini(kStraight, this);
    NowPoint = P;
    MoveCreatePoint();
    CreateFixed(kSide);
    OnArm(kSide);
    Advance(kSide);
    if (GameObject* end = Place(BranchCubepre, NowPoint, LiveTime))
        if (auto* b = end->GetComponent<Branch>()) b->Ini(kSide, this);
    ++num;
}

// ---- Helpers

GameObject* ForkRoad::Place(const Prefab& prefab, Vector3 position, double lifeSeconds) {
    GameObject* piece = Instantiate(prefab, position, CreatePoint->Rotation());
    if (piece) Destroy(piece, lifeSeconds);
    return piece;
}

void ForkRoad::Advance(int direction) {
    NowPoint += direction == kSide ? Vector3{cellLength_, 0, 0} : Vector3{0, 0, cellLength_};
    MoveCreatePoint();
}

void ForkRoad::MoveCreatePoint() {
    CreatePoint->SetPosition(NowPoint);
}

}  // namespace fw
