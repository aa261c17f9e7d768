// The embedded advertisement service that works offline. An interstitial is a real overlay of
// the running scene (template "Prefabs/Ads/Interstitial" under "Canvas", on top of everything,
// swallowing taps): it counts down in real time, so it plays on while the game is paused, offers
// "跳过" (Skipped) after a short delay and wakes its close button (Completed) at the end. The
// banner is a strip from "Prefabs/Ads/Banner". Both belong to the scene and go with it; an
// interstitial that goes unfinished ends as a show failure (Abandoned).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/services/AdService.h"

namespace fw {

class GameObject;

class LocalAdService final : public AdService {
public:
    explicit LocalAdService(AdSettings settings);

    void Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) override;
    bool IsInitialized() const override { return initialized_; }

    void Load(const std::string& unit, AdLoadListener* listener) override;
    void Show(const std::string& unit, AdShowListener* listener) override;

    void SetBannerPosition(BannerPosition position) override;
    void LoadBanner(const std::string& unit, AdBannerListener* listener) override;
    void ShowBanner(const std::string& unit, AdBannerListener* listener) override;
    void HideBanner() override;

    const AdSettings& Settings() const { return settings_; }
    bool TestMode() const { return testMode_; }        // as the last successful Initialize asked
    GameObject* Overlay() const { return overlay_.Get(); }  // the interstitial on screen, or null
    GameObject* Banner() const { return banner_.Get(); }    // this scene's banner strip, or null

private:
    struct BannerSlot;                                  // who hears the banner's clicks

    AdSettings settings_;
    bool initialized_ = false;
    bool testMode_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    Ref<GameObject> overlay_;
    Ref<GameObject> banner_;
    std::shared_ptr<BannerSlot> bannerSlot_;            // shared with the banner's click handler

    // Why a unit cannot be served now, with the log message; nothing when it can.
    std::optional<AdError> Refusal(const std::string& unit, bool banner, std::string& message) const;
    void PlaceBanner();
};

}  // namespace fw
