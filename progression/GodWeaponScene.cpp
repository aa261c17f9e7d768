/*
 * Fills the god weapon screen once from the weapon manager's current weapon and opens the box
 * panel on request. Start gathers the texts and the picture, finds the manager and writes the
 * lines; nothing here redraws them later, so the figures are those of that moment. It relies on
 * the manager having loaded the weapon in its Awake.
 */
#include "progression/GodWeaponScene.h"

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/GodWeaponBag.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {
const char* const kDamageLabel = "攻击:";
const char* const kDefenseLabel = "防御:";
const char* const kHealthLabel = "生命:";
const char* const kImmuneLabel = "免疫几率:";
const char* const kDoubleRateLabel = "爆伤几率:";
const char* const kDoubleAmountLabel = "爆伤倍率:";
const char* const kPowerLabel = "战斗力:";
const char* const kPercent = "%";

const char* const kBoxTemplate = "Prefabs/Box";
const char* const kManagerObject = "GodWeaponManager";
const char* const kCanvasObject = "Canvas";
constexpr float kPercentPerUnit = 100;
constexpr int kStatDecimals = 2, kRateDecimals = 1, kPowerDecimals = 1;

// Indexes into T in hierarchy order: moving a text in the scene moves the value it receives.
enum Line { kName, kIntro, kDamage, kDefense, kHealth, kImmune, kDoubleRate, kDoubleAmount, kPower };

// A line without a text is skipped, so a shorter layout loses only its last lines.
void SetLine(std::vector<Ref<Text>>& texts, int line, const std::string& text) {
    if (line < static_cast<int>(texts.size()) && texts[line]) texts[line]->text = text;
}
}  // namespace

// ---- First frame

void GodWeaponScene::Start() {
    T.clear();
    for (Text* text : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(text);
    // The first image found becomes the weapon's picture, whatever else it was placed for.
    I = gameObject().GetComponentInChildren<Image>();
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kBoxTemplate);
    if (!GWM) GWM = SceneLookup<GodWeaponManager>(kManagerObject);
    if (!GWM) {
        Log::Write("GodWeaponScene: no GodWeaponManager in the scene; the screen stays empty");
        return;
    }

    const GodWeapon& w = GWM->GW;
    if (I) I->sprite = w.Spr;
    SetLine(T, kName, w.Name);
    // X already includes the stars: equipping stores the bag weapon's final strength, so nothing
    // is worked out again here.
    SetLine(T, kIntro, IntroWithX(w.Intro, w.X));
    SetLine(T, kDamage, kDamageLabel + NumberText::Fixed(w.Damage, kStatDecimals));
    SetLine(T, kDefense, kDefenseLabel + NumberText::Fixed(w.Defense, kStatDecimals));
    SetLine(T, kHealth, kHealthLabel + NumberText::Fixed(w.Health, kStatDecimals));
    // Rates are kept as fractions, so 0.25 reads as 25.0%. The critical multiplier is scaled the
    // same way: 1.5 reads as 150.0%.
    SetLine(T, kImmune,
            kImmuneLabel + NumberText::Fixed(kPercentPerUnit * w.ImmuneRate, kRateDecimals) + kPercent);
    SetLine(T, kDoubleRate,
            kDoubleRateLabel + NumberText::Fixed(kPercentPerUnit * w.DoubleRate, kRateDecimals) + kPercent);
    SetLine(
        T, kDoubleAmount,
        kDoubleAmountLabel + NumberText::Fixed(kPercentPerUnit * w.DoubleAmount, kRateDecimals) + kPercent);
    SetLine(T, kPower, kPowerLabel + NumberText::Fixed(w.Power(), kPowerDecimals));
}

// ---- Button handlers

void GodWeaponScene::OpenUpgrade() {
    // Tried again here, since the template may still be unset if a tap comes before Start or the
    // earlier load gave nothing.
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kBoxTemplate);
    GameObject* canvas = Find(kCanvasObject);
    if (!Modelpre || !canvas) {
        Log::Write("GodWeaponScene: the box panel " + std::string(kBoxTemplate) +
                   " or the Canvas is missing");
        return;
    }
    Instantiate(Modelpre, canvas->transform());
}

void GodWeaponScene::Describe(Fields<GodWeaponScene>& f) {
    // A manager or template set through these fields is kept; Start looks one up only where the
    // field is empty.
    f.Field("GWM", &GodWeaponScene::GWM).Field("Modelpre", &GodWeaponScene::Modelpre);
    f.Method("OpenUpgrade", &GodWeaponScene::OpenUpgrade);
}

}  // namespace fw
