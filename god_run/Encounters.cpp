// The god road's two encounters, the attack pickup and the god block.
#include "foundation/FloatingText.h"
#include "god_run/AttackObject.h"
#include "god_run/GodGameControl.h"
#include "god_run/GodObject.h"
#include "god_run/GodWeaponControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kTextTemplate = "Prefabs/Text";
const char* const kCriticalLabel = "爆炸伤害";
const char* const kNormalLabel = "普通攻击";
const char* const kImmuneLabel = "免疫";

constexpr float kLabelFontSize = 100;
constexpr float kAttackValueOffset = -200;
constexpr double kAttackTextLife = 0.5;
constexpr float kHitOffset = 150;
constexpr double kHitTextLife = 1.5;

// What both encounters find at their first frame.
template <class E>
void FindRun(E& e) {
    // A lookup that finds no player or canvas leaves that reference as it was. The template is
    // loaded only when none was set on the object.
    if (GameObject* player = FindWithTag("Player")) e.PlayerTransform = &player->transform();
    e.GGC = SceneLookup<GodGameControl>("Canvas");
    if (GameObject* canvas = Find("Canvas")) e.CanvasTransform = &canvas->transform();
    if (!e.T) e.T = Resources::LoadTemplate(kTextTemplate);
}

// Runs in the frame of the touch, which may be before the encounter's own first frame.
template <class E>
bool Ready(E& e) {
    // The lookup is repeated while the controller is missing. The controller creates GR in its
    // Start, so testing it keeps a touch from reaching a run that has not begun.
    if (!e.GGC) FindRun(e);
    return e.GGC && e.GGC->GameStatus && e.GGC->GR;
}

// Hands the label to the controller as well, which removes the labels it keeps when the run ends.
// Without a canvas nothing is shown, but the caller's strike still counts.
Text* Show(const Prefab& t, Transform* canvas, GodGameControl& gc, const std::string& text, Color color,
           float offset, double life) {
    if (!canvas) return nullptr;
    Text* label = ShowFloatingText(t, *canvas, text, kLabelFontSize, color, offset, life);
    gc.KeepText(label);
    return label;
}
}  // namespace

// ---- Attack pickup

void AttackObject::Start() {
    FindRun(*this);
}

void AttackObject::Ini(float _Damage, bool _IsDouble) {
    Damage = _Damage;
    IsDouble = _IsDouble;
}

void AttackObject::Release() {
    // Ready is tested before the flag is set, so a touch that comes too early does not use up the
    // pickup.
    if (released_ || !Ready(*this)) return;
    released_ = true;
    GodGameControl& gc = *GGC;
    Show(T, CanvasTransform.Get(), gc, IsDouble ? kCriticalLabel : kNormalLabel, Color::Red(), 0,
         kAttackTextLife);
    Show(T, CanvasTransform.Get(), gc, NumberText::Fixed(Damage, 2), Color::White(), kAttackValueOffset,
         kAttackTextLife);
    if (IsDouble) gc.GR->Double += 1;
    // Damage is still read below, so this order depends on Destroy leaving the component alive
    // until Release returns.
    Destroy(&gameObject());
    if (gc.GWC) gc.GWC->Attack();
    // Only the health is lowered here. The controller notices the defeat in its Update, so further
    // strikes before then land on the same god.
    if (God* god = gc.CurrentGod()) god->Health -= Damage;
    gc.GR->Attack += 1;
    gc.GR->Damage += Damage;
}

void AttackObject::Describe(Fields<AttackObject>& f) {
    f.Field("T", &AttackObject::T)
        .Field("Damage", &AttackObject::Damage)
        .Field("IsDouble", &AttackObject::IsDouble);
}

// ---- God block

void GodObject::Start() {
    FindRun(*this);
}

void GodObject::Ini(float _Damage) {
    Damage = _Damage;
}

void GodObject::Release() {
    if (released_ || !Ready(*this)) return;
    released_ = true;
    GodGameControl& gc = *GGC;
    // The weapon's controller may change the damage before the weapon takes it. A final loss of
    // 12.5 shows as "-12.50", while exactly 0 shows the immune label.
    const float hit = gc.GWC ? gc.GWC->GetAttacked(Damage) : Damage;
    const float loss = gc.MyGW.ReceiveDamage(hit);
    Show(T, CanvasTransform.Get(), gc,
         loss == 0 ? std::string(kImmuneLabel) : "-" + NumberText::Fixed(loss, 2), Color::Red(), kHitOffset,
         kHitTextLife);
    Destroy(&gameObject());
    // God counts blocks touched, even those that cost no health. Defeated gods are counted in
    // Kill.
    gc.GR->God += 1;
}

void GodObject::Describe(Fields<GodObject>& f) {
    f.Field("T", &GodObject::T).Field("Damage", &GodObject::Damage);
}

}  // namespace fw
