/*
 * Rates a god by damage and full health, so battle losses leave it unchanged.
 */
#include "progression/God.h"

#include <cmath>

namespace fw {
namespace {
constexpr float kDamageWeight = 10;
constexpr float kHealthWeight = 0.05f;
}  // namespace

float God::Power() const {
    return kDamageWeight * std::trunc(MinDamage + MaxDamage) + kHealthWeight * MaxHealth;
}

}  // namespace fw
