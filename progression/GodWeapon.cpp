#include "progression/GodWeapon.h"

#include <algorithm>

#include "platform/engine/Random.h"

namespace fw {
namespace {
// Weights of the combat power: what one unit of each stat is worth in a battle.
constexpr float kDefenseWeight = 25;
constexpr float kDamageWeight = 12.5f;
constexpr float kHealthWeight = 0.25f;
constexpr float kImmuneWeight = 6500;      // × ImmuneRate²
constexpr float kDoubleRateWeight = 3500;  // × DoubleRate²
constexpr float kDoubleAmountWeight = 175;
}  // namespace

float GodWeapon::ReceiveDamage(float D) {
    if (Random::Range(0.f, 1.f) < ImmuneRate) return 0;
    const float loss = std::max(D - Defense, kMinLoss);
    Health -= loss;
    return loss;
}

float GodWeapon::Power() const {
    return kDefenseWeight * Defense + kDamageWeight * Damage + kHealthWeight * Health +
           kImmuneWeight * ImmuneRate * ImmuneRate + kDoubleRateWeight * DoubleRate * DoubleRate +
           kDoubleAmountWeight * DoubleAmount;
}

}  // namespace fw
