// The god road's two encounters, the attack pickup and the god block.
#include "foundation/Burst.h"
#include "foundation/FloatingText.h"
#include "foundation/Jolt.h"
#include "god_run/AttackObject.h"
#include "god_run/GodGameControl.h"
#include "god_run/GodObject.h"
#include "god_run/GodWeaponControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SoundEffects.h"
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
constexpr float kCriticalFontSize = 150;  // a critical hit's numbers read larger
constexpr float kAttackValueOffset = -200;
constexpr double kAttackTextLife = 0.5;
constexpr float kHitOffset = 150;
constexpr double kHitTextLife = 1.5;

// The beats: sparks where the pickup or block was, a shake and flash of the bar that took the
// blow, and on a strike sparks at the god bar's end, where the health was cut.
const char* const kBurstTemplate = "Prefabs/Effects/Burst";
const char* const kSparksTemplate = "Prefabs/Effects/Sparks";
constexpr Color kStrikeColor{1, 0.6f, 0.16f, 1};      // the attack pickup's orange
constexpr Color kCriticalColor{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kGodBlockColor{0.62f, 0.3f, 0.9f, 1};  // the god block's purple
constexpr Color kHurtFlash{1, 0.25f, 0.25f, 1};
constexpr Color kImmuneFlash{0.55f, 0.85f, 1, 1};
constexpr float kStrikeShake = 14, kCriticalShake = 30, kHurtShake = 22;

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

Text* Show(const Prefab& t, Transform* canvas, GodGameControl& gc, const std::string& text, Color color,
           float offset, double life, float fontSize = kLabelFontSize) {
    if (!canvas) return nullptr;
    Text* label = ShowFloatingText(t, *canvas, text, fontSize, color, offset, life);
    gc.KeepText(label);
    return label;
}

// The track a health bar's fill lies in carries the bar's Jolt.
Jolt* BarJolt(RectTransform* fill) {
    Transform* track = fill ? fill->transform().Parent() : nullptr;
    return track ? track->gameObject().GetComponent<Jolt>() : nullptr;
}

void StrikeBeat(GodGameControl& gc, Vector3 where, bool critical) {
    const Color color = critical ? kCriticalColor : kStrikeColor;
    SoundEffects::Play(critical ? "Critical" : "Strike");
    SpawnBurst(kBurstTemplate, where, color);
    RectTransform* fill = gc.ChangeTrans0.Get();
    if (Jolt* jolt = BarJolt(fill)) jolt->Kick(critical ? kCriticalShake : kStrikeShake, Color::White());
    if (Transform* track = fill ? fill->transform().Parent() : nullptr) {
        // The fill's right end, in the track's own units; the battle step places the fill.
        const Vector3 end = fill->transform().localPosition + Vector3{fill->size.x * 0.5f, 0, 0};
        if (Burst* sparks = SpawnCanvasBurst(kSparksTemplate, *track, end, color); sparks && critical)
            sparks->Spread *= 1.6f;
    }
}

void HitBeat(GodGameControl& gc, Vector3 where, bool immune) {
    SoundEffects::Play(immune ? "Immune" : "Hurt");
    SpawnBurst(kBurstTemplate, where, immune ? kImmuneFlash : kGodBlockColor);
    if (Jolt* jolt = BarJolt(gc.ChangeTrans1.Get())) jolt->Kick(immune ? 0 : kHurtShake, immune ? kImmuneFlash : kHurtFlash);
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
    if (released_ || !Ready(*this)) return;
    released_ = true;
    GodGameControl& gc = *GGC;
    const float size = IsDouble ? kCriticalFontSize : kLabelFontSize;
    Show(T, CanvasTransform.Get(), gc, IsDouble ? kCriticalLabel : kNormalLabel, Color::Red(), 0,
         kAttackTextLife, size);
    Show(T, CanvasTransform.Get(), gc, NumberText::Fixed(Damage, 2), Color::White(), kAttackValueOffset,
         kAttackTextLife, size);
    StrikeBeat(gc, transform().Position(), IsDouble);
    if (IsDouble) gc.GR->Double += 1;
    Destroy(&gameObject());
    if (gc.GWC) gc.GWC->Attack();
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
    const float hit = gc.GWC ? gc.GWC->GetAttacked(Damage) : Damage;
    const float loss = gc.MyGW.ReceiveDamage(hit);
    Show(T, CanvasTransform.Get(), gc,
         loss == 0 ? std::string(kImmuneLabel) : "-" + NumberText::Fixed(loss, 2), Color::Red(), kHitOffset,
         kHitTextLife);
    HitBeat(gc, transform().Position(), loss == 0);
    Destroy(&gameObject());
    gc.GR->God += 1;
}

void GodObject::Describe(Fields<GodObject>& f) {
    f.Field("T", &GodObject::T).Field("Damage", &GodObject::Damage);
}

}  // namespace fw
