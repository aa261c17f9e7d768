/*
 * Shares an AdState with the advertisement player found above the panel and polls its IsShow flag
 * each frame. When the flag is up, Update credits the boxes through BoxManager::AddAds and lowers
 * it, so one raised flag counts once. Awake must run first, since Update dereferences AS without a
 * check.
 */
#include "progression/BoxControl.h"

#include "economy/InterstitialAdExample.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "progression/BoxManager.h"

namespace fw {
namespace {
const char* const kManagerObject = "BoxManager";
}  // namespace

// ---- Creation

void BoxControl::Awake() {
    AS = std::make_shared<AdState>();
    if (!BM) BM = SceneLookup<BoxManager>(kManagerObject);
}

// ---- Each frame

void BoxControl::Update() {
    if (!AS->IsShow) return;
    if (BM)
        BM->AddAds();
    else
        Log::Write("BoxControl: no BoxManager in the scene; the advertisement takes no time off");
    // Lowered even without a manager, or the log line above would repeat every frame.
    AS->IsShow = false;
}

// ---- Button handlers

void BoxControl::WatchAd() {
    InterstitialAdExample* player = gameObject().GetComponentInParent<InterstitialAdExample>();
    if (!player) {
        Log::Write("BoxControl: no advertisement player above the panel");
        return;
    }
    player->ShowAd(AS);
}

void BoxControl::DoClose() {
    Destroy(&gameObject());
}

void BoxControl::Describe(Fields<BoxControl>& f) {
    f.Field("BM", &BoxControl::BM);
    f.Method("WatchAd", &BoxControl::WatchAd).Method("DoClose", &BoxControl::DoClose);
}

}  // namespace fw
