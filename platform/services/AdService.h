// The advertisement service as the game reaches it: initialisation, interstitial units loaded
// and shown with listener callbacks, and one banner. Every callback arrives on the main thread
// in the next continuation phase, never inside the call that asked for it, and only while its
// listener still listens: the service holds listeners weakly, so a screen that is gone when its
// advertisement ends is skipped instead of touched.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Why an operation did not happen; the name (AdErrorName) goes into log lines.
enum class AdError {
    NotInitialized,   // Initialize has not succeeded yet
    InvalidGameId,    // Initialize was given an unusable game identifier
    UnknownUnit,      // the unit is not configured for this kind of advertisement
    AlreadyShowing,   // another interstitial is on screen
    NoCanvas,         // the scene has no "Canvas" to show it on
    MissingTemplate,  // the advertisement's own template is missing from the resources
    Abandoned,        // it left the screen unfinished (the scene changed under it)
};
const char* AdErrorName(AdError error);

// How a shown advertisement ended.
enum class AdCompletionState { Completed, Skipped };
const char* AdCompletionStateName(AdCompletionState state);

// Where the banner sits on the canvas.
enum class BannerPosition { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };
const char* BannerPositionName(BannerPosition position);
std::optional<BannerPosition> ParseBannerPosition(std::string_view text);  // the names above

// Base of every listener. The service keeps only a weak hold on it, so a destroyed listener, or
// one that called StopListening, gets none of the callbacks still on their way.
class AdListener {
public:
    AdListener() = default;
    AdListener(const AdListener&) = delete;
    AdListener& operator=(const AdListener&) = delete;
    virtual ~AdListener() = default;

    void StopListening() { life_ = std::make_shared<char>(0); }  // drops what is on its way now
    std::weak_ptr<char> ListenerLife() const { return life_; }

private:
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

class AdInitializationListener : public virtual AdListener {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdError error, const std::string& message) = 0;
};

class AdLoadListener : public virtual AdListener {
public:
    virtual void OnAdLoaded(const std::string& unit) = 0;
    virtual void OnAdFailedToLoad(const std::string& unit, AdError error, const std::string& message) = 0;
};

class AdShowListener : public virtual AdListener {
public:
    virtual void OnShowFailure(const std::string& unit, AdError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& unit) = 0;
    virtual void OnShowClick(const std::string& unit) = 0;
    virtual void OnShowComplete(const std::string& unit, AdCompletionState state) = 0;
};

// Every banner callback is optional.
class AdBannerListener : public virtual AdListener {
public:
    virtual void OnBannerLoaded() {}
    virtual void OnBannerError(const std::string& /*message*/) {}
    virtual void OnBannerClick() {}
    virtual void OnBannerShown() {}
    virtual void OnBannerHidden() {}
};

// A weak hold on a listener: Get() is null once it is destroyed or has stopped listening.
template <class L>
class AdListenerRef {
public:
    AdListenerRef() = default;
    AdListenerRef(L* listener) : listener_(listener) {
        if (listener) life_ = listener->ListenerLife();
    }
    L* Get() const { return life_.expired() ? nullptr : listener_; }

private:
    L* listener_ = nullptr;
    std::weak_ptr<char> life_;
};

class AdService {
public:
    virtual ~AdService() = default;

    // Starts the service with the game's identifier at the service; again is harmless. Load and
    // Show fail with NotInitialized until it has succeeded. The identifier is never logged.
    virtual void Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) = 0;
    virtual bool IsInitialized() const = 0;

    // ---- Interstitials (a null listener hears nothing)
    virtual void Load(const std::string& unit, AdLoadListener* listener) = 0;
    // Need not wait for Load. One advertisement at a time: a second Show while one is on
    // screen fails with AlreadyShowing and leaves the first one playing.
    virtual void Show(const std::string& unit, AdShowListener* listener) = 0;

    // ---- The banner
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void LoadBanner(const std::string& unit, AdBannerListener* listener) = 0;
    virtual void ShowBanner(const std::string& unit, AdBannerListener* listener) = 0;
    virtual void HideBanner() = 0;  // hides it without destroying it; ShowBanner brings it back
};

// The build's advertisement settings: resource "Config/Ads", then the environment
// (FORKWAY_AD_GAME_ID, FORKWAY_AD_IOS_GAME_ID, FORKWAY_AD_TEST_MODE) over it. Read by the game's
// initializer for the identifiers and by the local service for its units and timing; defined
// with the local service, which owns the file.
struct AdSettings {
    std::string androidGameId;                 // also used on every other non-iOS platform
    std::string iOSGameId;
    bool testMode = true;                      // the build asks for test advertisements
    float interstitialSeconds = 5;             // how long an interstitial plays before it may close
    float skipAfterSeconds = 2;                // when its skip button appears
    std::string callScene;                     // where the promotion's button leads once the advertisement ends; empty: nowhere
    std::vector<std::string> interstitialUnits;
    std::vector<std::string> bannerUnits;
};
AdSettings LoadAdSettings();

}  // namespace fw
