/*
 * Applies a pickup to the run once the walker comes close enough. Ini gives the object its type,
 * value and colour, Start finds the walker, controller and canvas, and Update measures the
 * distance each frame. On contact Release changes the controller's score, speed or rate together
 * with the shared tally, and the object is then destroyed, so the effect happens once. The type
 * string is mapped to a Kind, which selects the arithmetic, the label and the sound.
 */
#include "classic_run/RewardObject.h"

#include <algorithm>

#include "classic_run/GameControl.h"
#include "foundation/Burst.h"
#include "foundation/FloatingText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kTextTemplate = "Prefabs/Text";
const char* const kBurstTemplate = "Prefabs/Effects/Burst";  // sparks in the pickup's colour
const char* const kSecondsSuffix = "s";

// Index into Labels.
enum Kind { kMultiple, kDevide, kSubtract, kAccelerate, kSlow, kRateAdd, kRateSubtract, kSeconds, kUnknown };
struct KindName {
    const char* name;
    Kind kind;
};
// The names must match the strings given to Ini letter for letter, including "Devide". Each row
// carries its own kind, so the row order is free, whereas the enum order is tied to Labels.
constexpr KindName kKinds[] = {{"Multiple", kMultiple},
                               {"Devide", kDevide},
                               {"Subtract", kSubtract},
                               {"Accelerate", kAccelerate},
                               {"Slow", kSlow},
                               {"MultipleRateAdd", kRateAdd},
                               {"MultipleRateSubtract", kRateSubtract},
                               {"AdditionalSeconds", kSeconds}};

Kind KindOf(const std::string& type) {
    for (const KindName& k : kKinds)
        if (type == k.name) return k.kind;
    return kUnknown;
}

constexpr float kValueOffset = -200;        // the value sits below the label
constexpr float kPickupFontSize = 120;
constexpr double kPickupTextLife = 1.5;
constexpr float kSecondsLabelBelowValue = -600;
constexpr float kSecondsValueOffset = -700;
constexpr float kSecondsFontSize = 100;
constexpr double kSecondsTextLife = 0.5;
}  // namespace

// ---- First frame

void RewardObject::Start() {
    if (GameObject* player = FindWithTag("Player")) PlayerTransform = &player->transform();
    GC = TagLookup<GameControl>("GameController");
    if (GameObject* canvas = Find("Canvas")) CanvasTransform = &canvas->transform();
    // A template already set on the object takes precedence over the default one.
    if (!T) T = Resources::LoadTemplate(kTextTemplate);
}

// ---- Each frame

void RewardObject::Update() {
    if (!PlayerTransform) return;
    // The limit itself does not count as contact; the walker has to be nearer than kTouchDistance.
    if (Vector3::Distance(PlayerTransform->Position(), transform().Position()) >= kTouchDistance) return;
    // Must precede Destroy, because it still reads this object's position, colour and value.
    Release();
    Destroy(&gameObject());
}

// ---- Operations

void RewardObject::Ini(const std::string& _BuffType, float _Value, Color _Color) {
    BuffType = _BuffType;
    Value = _Value;
    MyColor = _Color;
    // Colours the pickup's meshes; the stored colour is used again for the floating texts and the
    // sparks.
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) r->material.color = MyColor;
}

void RewardObject::Release() {
    const Kind kind = KindOf(BuffType);
    const bool seconds = kind == kSeconds;
    const double life = seconds ? kSecondsTextLife : kPickupTextLife;
    Text* a = nullptr;
    Text* b = nullptr;
    // The texts start empty and are filled once the kind is handled. Without a canvas both stay
    // null, so each later use checks them, and the effect on the run still applies.
    if (CanvasTransform) {
        a = ShowFloatingText(T, *CanvasTransform, "", kPickupFontSize, MyColor, 0, life);
        b = ShowFloatingText(T, *CanvasTransform, "", kPickupFontSize, MyColor, kValueOffset, life);
        if (GC) {
            GC->KeepText(a);
            GC->KeepText(b);
        }
    }
    // The cases below write to the tally without further checks, so both the controller and its
    // tally must exist from here on.
    if (!GC || !GC->GR) return;
    GameControl& gc = *GC;
    SpawnBurst(kBurstTemplate, transform().Position(), MyColor);

    if (seconds) {
        SoundEffects::Play("Bonus");
        // Pays Value seconds of the current score rate at once: 3 seconds at a rate of 4 add 12
        // points. This kind returns before the switch, leaving the tally and RedNum unchanged.
        gc.Score = GameControl::Bounded(gc.Score + Value * gc.MultipleRate);
        if (a) {
            a->text = LabelOf(kSeconds);
            a->fontSize = kSecondsFontSize;
            // Must be done before the value moves, as it reads the value's old position. From a
            // height y the label goes to y - 600 and the value then to y - 700, leaving the label
            // 100 above it; in the reverse order the label would land at y - 1300.
            if (b) a->transform().SetPosition(b->transform().Position() + Vector3{0, kSecondsLabelBelowValue, 0});
        }
        if (b) {
            b->transform().Translate({0, kSecondsValueOffset, 0}, Space::World);
            b->fontSize = kSecondsFontSize;
            b->text = NumberText::Fixed(Value, 2) + kSecondsSuffix;
        }
        return;
    }
    if (b) b->text = NumberText::Fixed(Value, 2);

    switch (kind) {
        case kMultiple:
            gc.Score = GameControl::Bounded(gc.Score * Value);
            ++gc.GR->Buff;
            // RedNum counts debuffs in a row, so both buff kinds reset it and the three debuffs
            // raise it. Speed changes leave it alone.
            gc.RedNum = 0;
            break;
        case kDevide:
            // A value of 0 cannot come from the lottery; dividing by it would make the score infinite.
            if (Value != 0) gc.Score = GameControl::Bounded(gc.Score / Value);
            ++gc.GR->Debuff;
            ++gc.RedNum;
            break;
        case kSubtract:
            // The score stops at zero: 15 points less 20 give 0, not -5.
            gc.Score = std::max(0.f, gc.Score - Value);
            ++gc.GR->Debuff;
            ++gc.RedNum;
            break;
        case kAccelerate:
            // Speed changes add or subtract cells per second and are held between kMinSpeed and
            // kMaxSpeed, however many pickups are taken.
            gc.MoveSpeed = std::min(kMaxSpeed, gc.MoveSpeed + Value);
            ++gc.GR->Speed;
            break;
        case kSlow:
            gc.MoveSpeed = std::max(kMinSpeed, gc.MoveSpeed - Value);
            ++gc.GR->Speed;
            break;
        case kRateAdd:
            // Despite the type's name this multiplies the rate, so 2 with a value of 1.5 becomes
            // 3. Its counterpart below subtracts and stops at zero: 0.3 less 0.4 gives 0.
            gc.MultipleRate = GameControl::Bounded(gc.MultipleRate * Value);
            ++gc.GR->Buff;
            gc.RedNum = 0;
            break;
        case kRateSubtract:
            gc.MultipleRate = std::max(0.f, gc.MultipleRate - Value);
            ++gc.GR->Debuff;
            ++gc.RedNum;
            break;
        // The seconds kind has already returned above, and an unknown type changes neither the run
        // nor the tally.
        case kSeconds:
        case kUnknown:
            break;
    }
    // A rising chime for a buff, a falling one for a debuff, a whoosh for a change of speed.
    switch (kind) {
        case kMultiple:
        case kRateAdd: SoundEffects::Play("Buff"); break;
        case kDevide:
        case kSubtract:
        case kRateSubtract: SoundEffects::Play("Debuff"); break;
        case kAccelerate:
        case kSlow: SoundEffects::Play("Speed"); break;
        default: break;
    }
    if (a) a->text = LabelOf(kind);
}

// ---- Helpers

std::string RewardObject::LabelOf(int kind) const {
    // Labels is a registered field whose length may differ from the number of kinds, so an index
    // outside it yields an empty label instead of a read past the end.
    if (kind < 0 || kind >= static_cast<int>(Labels.size())) return "";
    return Labels[static_cast<size_t>(kind)];
}

void RewardObject::Describe(Fields<RewardObject>& f) {
    f.Field("T", &RewardObject::T)
        .Field("Value", &RewardObject::Value)
        .Field("BuffType", &RewardObject::BuffType)
        .Field("MyColor", &RewardObject::MyColor)
        .Field("Labels", &RewardObject::Labels);
}

}  // namespace fw
