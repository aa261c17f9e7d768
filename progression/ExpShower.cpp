/*
 * Copies the level, the experience and the need from an ExpManager into two texts and a bar, all
 * within Start. Nothing here runs again later, so a change in the manager's values after that does
 * not reach the screen through this code. The texts are picked by hierarchy position, so their
 * order in the scene matters.
 */
#include "progression/ExpShower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
const char* const kManagerObject = "ExpManager";
const char* const kLevelPrefix = "Lv.";
const char* const kExpSeparator = "/";
constexpr int kExpDecimals = 1;
constexpr std::size_t kLevelText = 0, kExpText = 1;  // indices into T
}  // namespace

// ---- First frame

void ExpShower::Start() {
    I.clear();
    T.clear();
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    if (!EM) EM = SceneLookup<ExpManager>(kManagerObject);
    if (!EM) {
        Log::Write("ExpShower: no ExpManager in the scene; the bar stays as it is");
        return;
    }

    if (ChangeTrans) {
        const float w = BarWidth(EM->CurExp, EM->NeedExp);
        // Moves the centre so the left end stays put: 30 of 120 gives w = 250 and x = 125 - 500 =
        // -375, so with a centred pivot the bar spans -500 to -250.
        ChangeTrans->SetAnchoredPosition({w * 0.5f - kTrackLength / 2, 0});
        ChangeTrans->size = {w, kBarHeight};
    }
    if (T.size() > kLevelText) T[kLevelText]->text = kLevelPrefix + NumberText::Int(EM->Level);
    if (T.size() > kExpText)
        T[kExpText]->text =
            NumberText::Fixed(EM->CurExp, kExpDecimals) + kExpSeparator + NumberText::General(EM->NeedExp);
}

// ---- Helpers

float ExpShower::BarWidth(float curExp, float needExp) {
    // Written as a negated comparison so that a NaN need also returns 0.
    if (!(needExp > 0) || !std::isfinite(needExp) || !std::isfinite(curExp)) return 0;
    return std::clamp(curExp / needExp * kTrackLength, 0.f, kTrackLength);
}

void ExpShower::Describe(Fields<ExpShower>& f) {
    f.Field("ChangeTrans", &ExpShower::ChangeTrans).Field("EM", &ExpShower::EM);
}

}  // namespace fw
