// Starts the advertisement service when its scene loads. The game identifiers are the build's
// (Config/Ads with its environment overrides); a scene may still set them, and either the
// scene or the build may ask for test advertisements.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/services/AdService.h"

namespace fw {

template <class T>
class Fields;

class AdsInitializer : public Component, public AdInitializationListener {
public:
    std::string _androidGameId;   // empty: the build's
    std::string _iOSGameId;       // empty: the build's
    bool _testMode = false;       // test advertisements; also on when the build asks for them
    std::string _gameId;          // the one in use; never logged

    void Awake() override;
    void OnDestroy() override;

    void InitializeAds();

    void OnInitializationComplete() override;
    void OnInitializationFailed(AdError error, const std::string& message) override;

    static void Describe(Fields<AdsInitializer>& f);
};

}  // namespace fw
