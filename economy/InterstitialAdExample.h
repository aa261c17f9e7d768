// The advertisement player: shows an interstitial for a screen's AdState, counts a finished one
// toward the VIP level, reports it to analytics and raises the request's flag. Requesters find it
// on their own object or an ancestor, or get it in the scene.
#pragma once

#include <memory>
#include <string>

#include "economy/AdState.h"
#include "platform/engine/Component.h"
#include "platform/services/AdService.h"

namespace fw {

template <class T>
class Fields;
class VIPManager;

class InterstitialAdExample : public Component, public AdLoadListener, public AdShowListener {
public:
    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";
    std::string _adUnitId;             // the unit in use
    Ref<VIPManager> VIPM;              // where finished advertisements are counted; may be absent
    std::weak_ptr<AdState> AS;         // the request being served (the last one handed to ShowAd)
    bool HasAdded = false;             // the current request has been reported

    void Awake() override;
    void Update() override;
    void OnDestroy() override;         // stops listening: a later ending touches nothing here

    void ShowAd(const std::shared_ptr<AdState>& request);  // the only entry point for requesters
    void LoadAd();                                          // asks the service to load _adUnitId
    void Upload();                                          // reports "#Ads" to analytics

    // ---- The advertisement service's callbacks
    void OnAdLoaded(const std::string& unit) override;
    void OnAdFailedToLoad(const std::string& unit, AdError error, const std::string& message) override;
    void OnShowFailure(const std::string& unit, AdError error, const std::string& message) override;
    void OnShowStart(const std::string& unit) override;
    void OnShowClick(const std::string& unit) override;
    void OnShowComplete(const std::string& unit, AdCompletionState state) override;

    static void Describe(Fields<InterstitialAdExample>& f);
};

}  // namespace fw
