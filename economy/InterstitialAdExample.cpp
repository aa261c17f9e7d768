#include "economy/InterstitialAdExample.h"

#include "economy/VIPManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Services.h"

namespace fw {
namespace {

const char* const kVIPManagerObject = "VIPManager";
const char* const kAdsEvent = "#Ads";
const char* const kNoProperties = "{}";

}  // namespace

// ---- Creation

void InterstitialAdExample::Awake() {
    if (!VIPM) VIPM = GetComponent<VIPManager>();
    if (!VIPM) VIPM = SceneLookup<VIPManager>(kVIPManagerObject);
    _adUnitId = Application::Platform() == RuntimePlatform::IPhone ? _iOsAdUnitId : _androidAdUnitId;
}

// ---- Each frame

// Nothing to do: "#Ads" is sent by the completion itself. Sent from here it depended on whether
// the requester, also polling IsShow, lowered the flag earlier in the same frame.
void InterstitialAdExample::Update() {}

void InterstitialAdExample::OnDestroy() {
    StopListening();
}

// ---- Operations

void InterstitialAdExample::ShowAd(const std::shared_ptr<AdState>& request) {
    HasAdded = false;
    AS = request;
    LoadAd();
    Log::Write("Showing Ad: " + _adUnitId);
    // Not waiting for the load: the service plays the unit as soon as it can.
    Services::Ads().Show(_adUnitId, this);
}

void InterstitialAdExample::LoadAd() {
    Log::Write("Loading Ad: " + _adUnitId);
    Services::Ads().Load(_adUnitId, this);
}

void InterstitialAdExample::Upload() {
    Services::Analytics().Track(kAdsEvent, kNoProperties);
}

// ---- Service callbacks

void InterstitialAdExample::OnAdLoaded(const std::string&) {}

void InterstitialAdExample::OnAdFailedToLoad(const std::string& unit, AdError error, const std::string& message) {
    Log::Write("Error loading Ad Unit: " + unit + " - " + AdErrorName(error) + " - " + message);
}

void InterstitialAdExample::OnShowFailure(const std::string& unit, AdError error, const std::string& message) {
    Log::Write("Error showing Ad Unit " + unit + ": " + AdErrorName(error) + " - " + message);
}

void InterstitialAdExample::OnShowStart(const std::string&) {}

void InterstitialAdExample::OnShowClick(const std::string&) {}

// A skipped advertisement counts like a watched one: the state is deliberately not examined.
// A request whose screen is gone is not raised, but the advertisement was still seen, so it
// still counts toward the VIP level and is still reported.
void InterstitialAdExample::OnShowComplete(const std::string&, AdCompletionState) {
    if (VIPM) VIPM->AddWatched();
    const std::shared_ptr<AdState> request = AS.lock();
    if (request) request->IsShow = true;
    if (!HasAdded) {
        Upload();
        HasAdded = true;
    }
}

void InterstitialAdExample::Describe(Fields<InterstitialAdExample>& f) {
    f.Field("_androidAdUnitId", &InterstitialAdExample::_androidAdUnitId)
        .Field("_iOsAdUnitId", &InterstitialAdExample::_iOsAdUnitId)
        .Field("_adUnitId", &InterstitialAdExample::_adUnitId)
        .Field("VIPM", &InterstitialAdExample::VIPM)
        .Field("HasAdded", &InterstitialAdExample::HasAdded)
        .Method("LoadAd", &InterstitialAdExample::LoadAd);
}

}  // namespace fw
