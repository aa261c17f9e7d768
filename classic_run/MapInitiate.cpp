#include "classic_run/MapInitiate.h"

#include "classic_run/Branch.h"
#include "classic_run/GameControl.h"
#include "classic_run/RewardObject.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
const char* const kRoadCubeTemplate = "Prefabs/RoadCube";
const char* const kRewardTemplate = "Prefabs/RewardObject";
const char* const kBranchTemplate = "Prefabs/BranchCube";
const char* const kMapTemplatePrefix = "Prefabs/Map/";
const char* const kBonusKind = "AdditionalSeconds";

constexpr double kStartCellLife = 3;   // the walker leaves the start cell at once
constexpr int kStraightStart = 5;      // straight cells after the start cell
constexpr int kRandomCells = 12;       // random cells before each fork
constexpr int kMapPeriod = 6;          // scenery when num mod 6 is 3: at 3 and 9
constexpr int kMapPhase = 3;
constexpr int kForked = kRandomCells + 1;
constexpr int kArmContinuation = 4;    // cells laid on from the reached arm's end
constexpr int kBonusCycle = 2;         // bonus pickups on cells 1 and 2 of every three
constexpr float kBonusScale = 0.1f;
constexpr float kBonusMin = 2, kBonusMax = 5;
constexpr int kDebuffsBeforeMercy = 2; // after two debuffs the lottery hands out only buffs
constexpr int kRateBuff = 5, kScoreBuff = 6;
// A frame longer than several cells' time lays several cells, but never an unbounded burst.
constexpr int kMaxStepsPerFrame = 16;

constexpr Vector3 kStraightStep{0, 0, 1};
constexpr Vector3 kSideStep{1, 0, 0};

// The lottery's minimum values and colours, by kind index (same order as BuffName).
constexpr float kBuffValueMin[MapInitiate::kKinds] = {1.1f, 0.1f, 0.1f, 0.1f, 0.1f, 1.35f, 1.1f};
constexpr Color kBuffColor[MapInitiate::kKinds] = {Color::Red(),   Color::Red(),       Color::White(),
                                                   Color::Red(),   Color::White(),     Color::Highlight(),
                                                   Color::Highlight()};

Vector3 StepOf(int direction) { return direction == MapInitiate::kSide ? kSideStep : kStraightStep; }
}  // namespace

// ---- First frame

void MapInitiate::Start() {
    FixedDirection = kNoFork;
    GC = TagLookup<GameControl>("GameController");
    num = 0;
    EventNum = 0;
    Break = 0;
    if (!GC) {
        Log::Write("MapInitiate: no run controller tagged GameController; no road is laid");
        enabled = false;
        return;
    }
    if (!CreatePoint) CreatePoint = &transform();
    Cooldown = GC->MoveSpeed > 0 ? 1 / GC->MoveSpeed : 0;

    if (!RoadCubepre) RoadCubepre = Resources::LoadTemplate(kRoadCubeTemplate);
    if (!RewardObjectpre) RewardObjectpre = Resources::LoadTemplate(kRewardTemplate);
    if (!BranchCubepre) BranchCubepre = Resources::LoadTemplate(kBranchTemplate);
    const std::string mapPath = kMapTemplatePrefix + NumberText::Int(GC->MapId);
    Mappre = Resources::LoadTemplate(mapPath);
    if (!Mappre) Log::Write("MapInitiate: no scenery " + mapPath + "; the road is laid without it");

    Place(RoadCubepre, CreatePoint->Position(), kStartCellLife);
    NowPoint = CreatePoint->Position();
    CreateMap();
    for (int i = 0; i < kStraightStart; ++i) CreateFixed(kStraight);
}

// ---- Each frame

void MapInitiate::Update() {
    // Speed can come from save data: without a positive one nothing walks, so nothing is laid.
    if (!GC || GC->MoveSpeed <= 0) return;
    Cooldown = 1 / GC->MoveSpeed;
    Break -= Time::DeltaTime();
    // The remainder carries over, so cells come at the walker's own pace whatever the frame
    // length; restarting from Cooldown each time laid them slower than it walked.
    for (int steps = 0; Break < 0 && steps < kMaxStepsPerFrame; ++steps) {
        if (num % kMapPeriod == kMapPhase) CreateMap();
        if (num < kRandomCells) CreateRandom();
        if (num == kRandomCells) CreateBranch();
        if (FixedDirection == kStraight || FixedDirection == kSide) {
            if (FixedDirection == kStraight) {
                NowPoint += Vector3{-2, 0, 2};  // from the side arm's end to the straight arm's
                MoveCreatePoint();
            }
            for (int i = 0; i < kArmContinuation; ++i) CreateFixed(FixedDirection);
            CreateMap();
            FixedDirection = kNoFork;
            num = 0;
        }
        Break += Cooldown;
    }
    if (Break < 0) Break = 0;
}

// ---- Road pieces

void MapInitiate::CreateMap() {
    if (Mappre) Place(Mappre, CreatePoint->Position() + MapFix, LiveTime);
}

void MapInitiate::CreateFixed(int Direction) {
    Advance(Direction);
    Place(RoadCubepre, NowPoint, LiveTime);
    if (GC->EventStatus) CreateEvent();
}

void MapInitiate::CreateRandom() {
    Advance(Random::Range(0, 2) == 1 ? kSide : kStraight);
    Place(RoadCubepre, NowPoint, LiveTime);
    if (GC->EventStatus) CreateEvent();
    ++num;
}

void MapInitiate::CreateBranch() {
    const Vector3 P = NowPoint;
    CreateFixed(kStraight);
    CreateReward();
    Advance(kStraight);
    // Both end markers live as long as the cells: a shorter life let the straight one vanish
    // before a slow walker reached it, and the correct arm dropped it.
    if (GameObject* end = Place(BranchCubepre, NowPoint, LiveTime))
        if (auto* b = end->GetComponent<Branch>()) b->Ini(kStraight, this);
    NowPoint = P;
    MoveCreatePoint();
    CreateFixed(kSide);
    CreateReward();
    Advance(kSide);
    if (GameObject* end = Place(BranchCubepre, NowPoint, LiveTime))
        if (auto* b = end->GetComponent<Branch>()) b->Ini(kSide, this);
    ++num;
}

// ---- Pickups

void MapInitiate::CreateReward() {
    GameObject* pickup = Place(RewardObjectpre, CreatePoint->Position() + fix, LiveTime);
    int k;
    if (GC->RedNum >= kDebuffsBeforeMercy)
        k = Random::Range(0, 2) == 0 ? kRateBuff : kScoreBuff;
    else
        k = Random::Range(0, kKinds);
    const float v = Random::Range(kBuffValueMin[k], BuffValueMax[k]);
    if (auto* reward = pickup ? pickup->GetComponent<RewardObject>() : nullptr) reward->Ini(BuffName[k], v, kBuffColor[k]);
}

void MapInitiate::CreateEvent() {
    if (EventNum == kBonusCycle) {
        EventNum = 0;
        return;
    }
    ++EventNum;
    GameObject* pickup = Place(RewardObjectpre, CreatePoint->Position() + fix, LiveTime);
    const float v = Random::Range(kBonusMin, kBonusMax);
    if (!pickup) return;
    pickup->transform().localScale = {kBonusScale, kBonusScale, kBonusScale};
    if (auto* reward = pickup->GetComponent<RewardObject>()) reward->Ini(kBonusKind, v, Color::Highlight());
}

// ---- Helpers

GameObject* MapInitiate::Place(const Prefab& prefab, Vector3 position, double lifeSeconds) {
    GameObject* piece = Instantiate(prefab, position, CreatePoint->Rotation());
    if (piece) Destroy(piece, lifeSeconds);
    return piece;
}

void MapInitiate::Advance(int direction) {
    NowPoint += StepOf(direction);
    MoveCreatePoint();
}

void MapInitiate::MoveCreatePoint() { CreatePoint->SetPosition(NowPoint); }

void MapInitiate::Describe(Fields<MapInitiate>& f) {
    f.Field("RoadCubepre", &MapInitiate::RoadCubepre)
        .Field("RewardObjectpre", &MapInitiate::RewardObjectpre)
        .Field("BranchCubepre", &MapInitiate::BranchCubepre)
        .Field("CreatePoint", &MapInitiate::CreatePoint)
        .Field("Cooldown", &MapInitiate::Cooldown)
        .Field("Break", &MapInitiate::Break)
        .Field("NowPoint", &MapInitiate::NowPoint)
        .Field("fix", &MapInitiate::fix)
        .Field("MapFix", &MapInitiate::MapFix)
        .Field("LiveTime", &MapInitiate::LiveTime)
        .Field("num", &MapInitiate::num)
        .Field("EventNum", &MapInitiate::EventNum)
        .Field("FixedDirection", &MapInitiate::FixedDirection);
}

}  // namespace fw
