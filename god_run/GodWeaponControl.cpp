/*
 * Applies the special effect of the weapon in MyGW, picked by its exact name, with MyGW.X as the
 * strength. Clock effects run from Update, which counts Break down and calls Tick; the others wait
 * for a call, Attack for the extra hit and GetAttacked for the reduced one. Tick and Attack change
 * the controller's god or weapon directly, while GetAttacked only returns the new hit for its
 * caller to apply. Health at or below zero ends nothing here; that is left to the controller.
 */
#include "god_run/GodWeaponControl.h"

#include <algorithm>

#include "god_run/GodGameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {
const char* const kTextTemplate = "Prefabs/Text";
const char* const kSword = "圣骑之剑";
const char* const kScythe = "魂镰";
const char* const kWheel = "生命之轮";
const char* const kCrown = "王冠";
const char* const kCarrot = "萝卜";
const char* const kDamageLabel = "持续伤害\n";
const char* const kHealLabel = "回复生命\n";
const char* const kExtraLabel = "额外伤害\n";
const char* const kReducedLabel = "减免伤害\n";

constexpr float kTextOffset = -1350;
constexpr float kFontSize = 180;
constexpr double kTickTextLife = 0.7;
constexpr double kExtraTextLife = 1;
constexpr double kReducedTextLife = 1.5;

std::string TwoDecimals(float v) {
    return NumberText::Fixed(v, 2);
}
}  // namespace

void GodWeaponControl::Start() {
    Break = 0;
    Cooldown = 1;
    GWM = SceneLookup<GodWeaponManager>("GodWeaponManager");
    GGC = GetComponent<GodGameControl>();
    if (!Textpre) Textpre = Resources::LoadTemplate(kTextTemplate);
}

void GodWeaponControl::Update() {
    if (!GGC || !GGC->GameStatus) return;
    const ClockEffect effect = ClockEffectOf(GGC->MyGW.Name);
    if (effect == ClockEffect::kNone) return;
    const float dt = Time::DeltaTime();
    if (dt <= 0) return;
    // With Break at 0.01, a frame of 0.03 leaves -0.02, so a tick fires and the next Break is
    // 0.98. A frame of 2.5 seconds from 0 fires one tick, and the -1.5 left over is cut to 0. A
    // Cooldown of 0 or less counts as 1.
    Break -= dt;
    if (Break > 0) return;
    Tick(effect);
    // The remainder carries over, so ticks come once a second whatever the frame length.
    Break = std::max(Break + (Cooldown > 0 ? Cooldown : 1), 0.f);
}

// X is plain health here, not a percentage: X 25 takes 25. The god's health is not held at zero,
// so it can go negative.
void GodWeaponControl::Attack() {
    if (!GGC || GGC->MyGW.Name != kCrown) return;
    God* god = CurGod();
    if (!god) return;
    const float x = GGC->MyGW.X;
    ShowEffect(kExtraLabel + TwoDecimals(x), Color::Red(), kExtraTextLife);
    god->Health -= x;
}

// X is the percentage taken off: a hit of 40 with X 25 shows 10.00 and returns 30. From X 100 up
// the result would be zero or a heal, so kMinHit is returned instead. Other weapons get Damage
// back unchanged, without that floor.
float GodWeaponControl::GetAttacked(float Damage) {
    if (!GGC || GGC->MyGW.Name != kCarrot) return Damage;
    const float x = GGC->MyGW.X;
    ShowEffect(kReducedLabel + TwoDecimals(Damage * x / 100), Color::White(), kReducedTextLife);
    return std::max(Damage * (100 - x) / 100, kMinHit);
}

// The crown and the carrot give kNone too, since they act on pickups and god blocks and not on the
// clock.
GodWeaponControl::ClockEffect GodWeaponControl::ClockEffectOf(const std::string& name) {
    if (name == kSword) return ClockEffect::kPercentDamage;
    if (name == kScythe) return ClockEffect::kFixedDamage;
    if (name == kWheel) return ClockEffect::kHeal;
    return ClockEffect::kNone;
}

// ---- Helpers

God* GodWeaponControl::CurGod() const {
    return GGC ? GGC->CurrentGod() : nullptr;
}

void GodWeaponControl::Tick(ClockEffect effect) {
    // Counted ahead of the checks below, so a tick that finds no god or a spent weapon is
    // included.
    ++Count;
    GodWeapon& w = GGC->MyGW;
    const float x = w.X;
    if (effect == ClockEffect::kHeal) {
        // A weapon at 0 health has lost; a heal in the same frame must not bring it back.
        if (w.Health <= 0) return;
        // A share of full health: MaxHealth 200 and X 5 heal 10. From 195 the weapon stops at 200,
        // while the text still shows 10.00.
        const float amount = w.MaxHealth * x / 100;
        w.Health = std::min(w.Health + amount, w.MaxHealth);
        ShowEffect(kHealLabel + TwoDecimals(amount), Color::Green(), kTickTextLife);
        return;
    }
    God* god = CurGod();
    if (!god) return;
    // The percentage is of the god's full health, so it does not shrink as the god weakens:
    // MaxHealth 500 and X 2 take 10 a tick, where the fixed kind takes 2.
    const float amount = effect == ClockEffect::kPercentDamage ? god->MaxHealth * x / 100 : x;
    god->Health -= amount;
    ShowEffect(kDamageLabel + TwoDecimals(amount), Color::Red(), kTickTextLife);
}

void GodWeaponControl::ShowEffect(const std::string& text, Color color, double lifeSeconds) {
    if (GGC) GGC->ShowText(text, kFontSize, color, kTextOffset, lifeSeconds);
}

void GodWeaponControl::Describe(Fields<GodWeaponControl>& f) {
    f.Field("Textpre", &GodWeaponControl::Textpre)
        .Field("Break", &GodWeaponControl::Break)
        .Field("Cooldown", &GodWeaponControl::Cooldown)
        .Derived("Count", &GodWeaponControl::Count);
}

}  // namespace fw
