/*
 * Fills in the hooks of the ForkRoad scheme for the classic run: which scenery, fork pickups and
 * event pickups accompany the road cells. Start finds the run controller, resolves the templates
 * and then starts the road; after that the hooks place pieces at CreatePoint. The controller's
 * MoveSpeed, EventStatus and RedNum steer the pace, the bonus pickups and the lottery.
 */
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

constexpr int kMapPeriod = 6;          // scenery when num mod 6 is 3: at 3 and 9
constexpr int kMapPhase = 3;
constexpr int kBonusCycle = 2;         // bonus pickups on cells 1 and 2 of every three
constexpr float kBonusScale = 0.1f;
constexpr float kBonusMin = 2, kBonusMax = 5;
constexpr int kDebuffsBeforeMercy = 2; // after two debuffs the lottery hands out only buffs
constexpr int kRateBuff = 5, kScoreBuff = 6;

// The lottery's minimum values and colours, by kind index (same order as BuffName).
constexpr float kBuffValueMin[MapInitiate::kKinds] = {1.1f, 0.1f, 0.1f, 0.1f, 0.1f, 1.35f, 1.1f};
// Red marks the three debuffs (0, 1, 3), white the two speed changes (2, 4) and the highlight
// colour the two buffs (5, 6).
constexpr Color kBuffColor[MapInitiate::kKinds] = {Color::Red(),   Color::Red(),       Color::White(),
                                                   Color::Red(),   Color::White(),     Color::Highlight(),
                                                   Color::Highlight()};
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
    // Seconds to cross a cell of one unit: speed 4 gives 0.25. A speed of zero or less gives 0
    // instead of a division by zero.
    Cooldown = GC->MoveSpeed > 0 ? 1 / GC->MoveSpeed : 0;

    // Templates already set on the component are kept; Mappre below is replaced each time, because
    // it depends on MapId.
    if (!RoadCubepre) RoadCubepre = Resources::LoadTemplate(kRoadCubeTemplate);
    if (!RewardObjectpre) RewardObjectpre = Resources::LoadTemplate(kRewardTemplate);
    if (!BranchCubepre) BranchCubepre = Resources::LoadTemplate(kBranchTemplate);
    const std::string mapPath = kMapTemplatePrefix + NumberText::Int(GC->MapId);
    Mappre = Resources::LoadTemplate(mapPath);
    if (!Mappre) Log::Write("MapInitiate: no scenery " + mapPath + "; the road is laid without it");

    // Must stay last: the hooks place the templates loaded above.
    LayStart();
}

// ---- Hooks of the road scheme

float MapInitiate::Speed() const { return GC ? GC->MoveSpeed : 0; }

void MapInitiate::OnStepBegin() {
    if (num % kMapPeriod == kMapPhase) CreateMap();
}

void MapInitiate::OnCellLaid() {
    if (GC->EventStatus) CreateEvent();
}

void MapInitiate::CreateMap() {
    if (Mappre) Place(Mappre, CreatePoint->Position() + MapFix, LiveTime);
}

// ---- Pickups

void MapInitiate::CreateReward() {
    GameObject* pickup = Place(RewardObjectpre, CreatePoint->Position() + fix, LiveTime);
    int k;
    // With RedNum at 2 or more only kinds 5 and 6 can come up. Both integer draws rely on an
    // excluded upper bound, since index kKinds would lie past the tables.
    if (GC->RedNum >= kDebuffsBeforeMercy)
        k = Random::Range(0, 2) == 0 ? kRateBuff : kScoreBuff;
    else
        k = Random::Range(0, kKinds);
    // One index reads four parallel tables, so a new or moved kind must change in all of them.
    // Kind 5 draws from 1.35 up to 2.4 by default.
    const float v = Random::Range(kBuffValueMin[k], BuffValueMax[k]);
    if (auto* reward = pickup ? pickup->GetComponent<RewardObject>() : nullptr) reward->Ini(BuffName[k], v, kBuffColor[k]);
}

void MapInitiate::CreateEvent() {
    // From 0, two calls place a pickup and raise the count to 2; the third only resets it.
    // OnCellLaid makes no call outside an event, so the count carries over.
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

void MapInitiate::Describe(Fields<MapInitiate>& f) {
    DescribeRoad(f);
    f.Field("RewardObjectpre", &MapInitiate::RewardObjectpre)
        .Field("MapFix", &MapInitiate::MapFix)
        .Field("EventNum", &MapInitiate::EventNum);
}

}  // namespace fw
