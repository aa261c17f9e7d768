#include "progression/GodWeaponBag.h"

#include "platform/text/NumberText.h"

namespace fw {
namespace {
// Above the knee each star adds half as much as the stars below it, so the last stars of a
// weapon are a long tail rather than a wall: X × (s + knee) × 0.5 = knee × X + (s − knee) × X / 2.
constexpr int kKnee = 6;
constexpr int kCarrotKnee = 7;
constexpr float kPastKneeShare = 0.5f;
constexpr float kCrownDivisor = 6;

float WithKnee(float x, int star, int knee) {
    if (star <= knee) return x * static_cast<float>(star);
    return x * static_cast<float>(star + knee) * kPastKneeShare;
}
}  // namespace

float GodWeaponBag::FinalX() const {
    if (Name == WeaponName::HolySword || Name == WeaponName::Scythe || Name == WeaponName::LifeWheel)
        return WithKnee(X, Star, kKnee);
    if (Name == WeaponName::Carrot) return WithKnee(X, Star, kCarrotKnee);
    if (Name == WeaponName::Crown) return X * X * static_cast<float>(Star) / kCrownDivisor;
    return 0;
}

std::string IntroWithX(const std::string& intro, float x) {
    constexpr char kMark = 'X';
    const std::string value = NumberText::General(x);
    std::string out;
    for (const char c : intro) out += c == kMark ? value : std::string(1, c);
    return out;
}

}  // namespace fw
