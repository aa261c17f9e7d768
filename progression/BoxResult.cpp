/*
 * Fills a result panel from values its caller has already worked out and leads back to the box
 * scene. Awake gathers the texts and images below the object into two lists, and Ini addresses
 * those lists purely by position, so Awake has to run first and the order of children in the
 * template decides which value lands where. Nothing is rolled or saved here.
 */
#include "progression/BoxResult.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kDamageLabel = "攻击:+";
const char* const kDefenseLabel = "防御:+";
const char* const kHealthLabel = "生命:+";
const char* const kImmuneLabel = "免疫几率:+";
const char* const kDoubleRateLabel = "爆伤几率:+";
const char* const kDoubleAmountLabel = "爆伤倍率:+";
const char* const kPercent = "%";
const char* const kBoxScene = "GodWeapon";

constexpr int kDecimals = 2;
constexpr float kPercentPerUnit = 100;
constexpr int kNameLine = 0;
constexpr int kPicture = 1;
const char* const kOpenedSuffix = "-Open";  // "Pic/Box/3" opened is "Pic/Box/3-Open"
constexpr Color kGranted = Color::Green();  // a granted stat

// A template with fewer texts just loses the later lines. Only the upper bound is checked, so line
// must not be negative.
void SetLine(const std::vector<Ref<Text>>& texts, int line, const std::string& text) {
    if (line < static_cast<int>(texts.size()) && texts[line]) texts[line]->text = text;
}
}  // namespace

// ---- Creation

void BoxResult::Awake() {
    // Emptied first because Ini relies on positions, which leftovers from an earlier run would
    // shift.
    T.clear();
    I.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);
}

// ---- Operations and button handlers

void BoxResult::Ini(float A1, float A2, float A3, float A4, float A5, float A6,
                    const std::array<int, BasicBox::kStats + 1>& Used, const std::string& Spr,
                    const std::string& Name) {
    // The box as it is now: opened, where an opened picture exists beside the closed one.
    const std::string opened = Spr + kOpenedSuffix;
    if (kPicture < static_cast<int>(I.size()) && I[kPicture])
        I[kPicture]->sprite = Resources::SpriteFile(opened) ? opened : Spr;
    SetLine(T, kNameLine, Name);
    SetLine(T, 1, kDamageLabel + NumberText::Fixed(A1, kDecimals));
    SetLine(T, 2, kDefenseLabel + NumberText::Fixed(A2, kDecimals));
    SetLine(T, 3, kHealthLabel + NumberText::Fixed(A3, kDecimals));
    // The last three stats arrive as fractions: 0.05 is shown as 5 percent.
    SetLine(T, 4, kImmuneLabel + NumberText::Fixed(A4 * kPercentPerUnit, kDecimals) + kPercent);
    SetLine(T, 5, kDoubleRateLabel + NumberText::Fixed(A5 * kPercentPerUnit, kDecimals) + kPercent);
    SetLine(T, 6, kDoubleAmountLabel + NumberText::Fixed(A6 * kPercentPerUnit, kDecimals) + kPercent);
    // The index serves both lists: text 0 is the name, so roll i sits at text i and Used[0] is not
    // read.
    for (int i = 1; i <= BasicBox::kStats; ++i)
        if (Used[i] == 1 && i < static_cast<int>(T.size()) && T[i]) T[i]->color = kGranted;
}

void BoxResult::DoClose() {
    SceneManager::LoadSceneAsync(kBoxScene);
}

void BoxResult::Describe(Fields<BoxResult>& f) {
    f.Method("DoClose", &BoxResult::DoClose);
}

}  // namespace fw
