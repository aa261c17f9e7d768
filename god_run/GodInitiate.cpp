/*
 * Decides what each new cell of the god road carries. Start finds the battle controller and the
 * templates and then begins the road with LayStart; from there OnRandomCell leads to CreateAttack
 * and OnArm to CreateGod, and both place their piece at CreatePoint. Damage is rolled from the
 * controller's weapon or current god and handed over through Ini, so a piece already on the road
 * keeps its number when either of them changes.
 */
#include "god_run/GodInitiate.h"

#include <algorithm>

#include "god_run/AttackObject.h"
#include "god_run/GodGameControl.h"
#include "god_run/GodObject.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace fw {
namespace {
const char* const kRoadTemplate = "Prefabs/GodRoad";
const char* const kGodTemplate = "Prefabs/God";
const char* const kAttackTemplate = "Prefabs/Attack";
const char* const kBranchTemplate = "Prefabs/GodBranch";
constexpr int kAttackDraws = 5, kAttackHits = 2;  // an attack pickup on 2 random cells in 5
constexpr float kTurnedArm = 90;
}  // namespace

void GodInitiate::Start() {
    FixedDirection = kNoFork;
    GGC = TagLookup<GodGameControl>("GodGameController");
    num = 0;
    Break = 0;
    // CreateAttack and CreateGod use GGC without a test, so nothing may be laid once this lookup
    // has failed.
    if (!GGC) {
        Log::Write("GodInitiate: no battle controller tagged GodGameController; no road is laid");
        enabled = false;
        return;
    }
    // A template set in the scene is kept; only an unset one is loaded by its path. This comes
    // before LayStart, which begins the road.
    if (!RoadCubepre) RoadCubepre = Resources::LoadTemplate(kRoadTemplate);
    if (!Godpre) Godpre = Resources::LoadTemplate(kGodTemplate);
    if (!Attackpre) Attackpre = Resources::LoadTemplate(kAttackTemplate);
    if (!BranchCubepre) BranchCubepre = Resources::LoadTemplate(kBranchTemplate);
    LayStart();
}

float GodInitiate::Speed() const {
    return GGC && GGC->GameStatus ? GGC->MoveSpeed : 0;
}

void GodInitiate::OnRandomCell() {
    // The draw gives 0 to 4, and 0 and 1 place a pickup.
    if (Random::Range(0, kAttackDraws) < kAttackHits) CreateAttack();
}

void GodInitiate::CreateAttack() {
    GameObject* pickup = Place(Attackpre, CreatePoint->Position() + fix, LiveTime);
    // Damage and the critical roll are fixed now, from the weapon as it is when laid.
    const GodWeapon& w = GGC->MyGW;
    float damage = w.Damage;
    // With Damage 40, DoubleRate 0.25 and DoubleAmount 2, about one pickup in four carries 80 and
    // the rest 40. The strict comparison keeps a rate of 0 from ever giving a critical.
    const bool critical = Random::Range(0.f, 1.f) < w.DoubleRate;
    if (critical) damage *= w.DoubleAmount;
    if (auto* attack = pickup ? pickup->GetComponent<AttackObject>() : nullptr) attack->Ini(damage, critical);
}

void GodInitiate::CreateGod(int i) {
    GameObject* block = Place(Godpre, CreatePoint->Position() + fix, LiveTime);
    // The god fought when the block is laid sets its damage, even if another is fought by the
    // time it is touched.
    const God* god = GGC->CurrentGod();
    // Stays 0 when there is no god left to fight; the block is still placed.
    float damage = 0;
    if (god) {
        // Sorting the bounds gives Range a proper interval even if the god's data has them
        // swapped: 30 and 10 still roll between 10 and 30.
        const float low = std::min(god->MinDamage, god->MaxDamage),
                    high = std::max(god->MinDamage, god->MaxDamage);
        damage = Random::Range(low, high);
    }
    if (!block) return;
    if (i == kSide) block->transform().Rotate({0, kTurnedArm, 0});
    if (auto* g = block->GetComponent<GodObject>()) g->Ini(damage);
}

void GodInitiate::Describe(Fields<GodInitiate>& f) {
    DescribeRoad(f);
    f.Field("Godpre", &GodInitiate::Godpre).Field("Attackpre", &GodInitiate::Attackpre);
}

}  // namespace fw
