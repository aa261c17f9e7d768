/*
 * Supplies what a cleared run adds to the shared result screen: the achievement, the headline, the
 * box, the experience and the bar's end. Awake records the clear, and the overridden hooks hand
 * their results to ResultScreen, which holds the common fields and setup.
 */
#include "classic_run/Succeed.h"

#include <algorithm>
#include <cmath>

#include "foundation/Achievement.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
const char* const kClearKey = "JiFenTongGuan";
const char* const kAchievementObject = "Canvas";

constexpr int kCounterDecimals = 0;
}  // namespace

// ---- Creation

// The advertisement player is expected on the screen's own object.
Succeed::Succeed() : ResultScreen("Succeed", kCounterDecimals, AdPlayerPlace::Screen) {}

void Succeed::Awake() {
    ResultScreen::Awake();
    // A recorder already set is kept; the lookup only fills an empty link.
    if (!MyAc) MyAc = SceneLookup<Achievement>(kAchievementObject);
    if (MyAc) MyAc->Achieve(kClearKey);
    else Log::Write("Succeed: no Achievement on Canvas; the clear is not recorded as an achievement");
}

void Succeed::Describe(Fields<Succeed>& f) {
    DescribeHead(f);
    f.Field("SucceedText", &Succeed::SucceedText);
    DescribeBody(f);
    f.Field("MyAc", &Succeed::MyAc).Field("Headline", &Succeed::Headline);
    DescribeTail(f);
}

// ---- Hooks

void Succeed::ShowOutcome() {
    if (SucceedText) SucceedText->text = Headline;
    // The box is granted first, as an argument, and ShowBox then receives the result.
    ShowBox(BoxModel.Get(), GrantResultBox(BM.Get(), kBoxType, LostBoxText));
}

float Succeed::ExperienceReward() const {
    const float exp = ExpRate * kClearExp;
    // A rate of 2 earns 2200; a negative rate earns 0, and so does an infinite or NaN product.
    return std::isfinite(exp) ? std::max(exp, 0.f) : 0;
}

float Succeed::BarEnd() const { return kResultBarTrack; }

}  // namespace fw
