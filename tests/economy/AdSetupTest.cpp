// Starting the advertisement service and the banner: identifiers and units by platform, the
// build's settings under the environment's, identifiers kept out of the log, and the banner's
// hide button.
#include "economy/AdsInitializer.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/BannerAdExample.h"
#include "economy/InterstitialAdExample.h"
#include "platform/engine/Log.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {

namespace {

// Puts the advertisement components and a hide button under one canvas, runs a frame or two and
// checks what they did. Each test sets the environment first, then builds an engine, then spawns
// this scene, so the identifier is in place before any component runs. The results are read from
// the components' fields, the captured log, the button and the ad service. The first test builds
// its own Engine for each case because the platform is part of EngineConfig; the others use
// TestEngine.
const char* const kScene = R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="HideBanner" position="0,0,0"><RectTransform size="300,130"/><Button/></Object>
  <Object name="Ads"><AdsInitializer/><InterstitialAdExample/>
    <BannerAdExample _hideBannerButton="@Canvas/HideBanner" _bannerPosition="TopCenter"/></Object>
</Object>)";

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable, so the test runs as if the machine had never set it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old text is copied before setenv or unsetenv, since either call may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of its own lifetime.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    // Empty means the variable was not set at all, which differs from set to an empty text; the
    // destructor then unsets it.
    std::optional<std::string> old_;
};

TEST(AdSetup, EachPlatformUsesItsOwnIdentifierAndUnitsAndTheEnvironmentOverridesTheBuild) {
    struct Case {
        RuntimePlatform platform;
        const char* android;  // FORKWAY_AD_GAME_ID, or null
        const char* iOS;      // FORKWAY_AD_IOS_GAME_ID, or null
        std::string gameId;   // "" = the build's own for that platform
        const char* interstitial;
        const char* banner;
    };
    // Linux expects the Android units. The rows with environment values set both variables, so a
    // platform that read the other one's variable would end up with the wrong identifier and fail.
    const Case cases[] = {
        {RuntimePlatform::Linux, nullptr, nullptr, "", "Interstitial_Android", "Banner_Android"},
        {RuntimePlatform::Android, "env-android-7", "env-ios-8", "env-android-7", "Interstitial_Android", "Banner_Android"},
        {RuntimePlatform::IPhone, nullptr, nullptr, "", "Interstitial_iOS", "Banner_iOS"},
        {RuntimePlatform::IPhone, "env-android-7", "env-ios-8", "env-ios-8", "Interstitial_iOS", "Banner_iOS"},
    };
    RegisterGameComponents();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interstitial) + (c.android ? " from the environment" : " from the build"));
        // Declared before the engine and so destroyed after it, at the end of each pass. The next
        // row therefore starts from the real environment again, and null entries hide whatever the
        // machine has set.
        ScopedEnv android("FORKWAY_AD_GAME_ID", c.android), iOS("FORKWAY_AD_IOS_GAME_ID", c.iOS);
        test::TempDir data;
        EngineConfig config;
        config.resourcesDir = test::SourceResources();
        config.dataDir = data.Path();
        config.platform = c.platform;
        Engine engine(config);
        Log::Capture log;
        const AdSettings build = LoadAdSettings();
        // The row's own identifier wins; without one, iPhone takes the build's iOS identifier and
        // the other platforms the Android one, so the Linux row expects androidGameId.
        const std::string expected =
            !c.gameId.empty() ? c.gameId : c.platform == RuntimePlatform::IPhone ? build.iOSGameId : build.androidGameId;

        std::vector<std::string> errors;
        auto tmpl = Template::Parse(kScene, "fixture.xml", errors);
        ASSERT_TRUE(tmpl) << (errors.empty() ? "" : errors.front());
        GameObject* canvas = engine.Instantiate(Prefab{tmpl, "fixture"}, nullptr);
        ASSERT_NE(canvas, nullptr);
        GameObject* ads = &canvas->transform().Find("Ads")->gameObject();
        engine.Frame(1.f / 60);
        engine.Frame(1.f / 60);

        EXPECT_EQ(ads->GetComponent<AdsInitializer>()->_gameId, expected);
        EXPECT_EQ(ads->GetComponent<InterstitialAdExample>()->_adUnitId, c.interstitial);
        EXPECT_EQ(ads->GetComponent<BannerAdExample>()->_adUnitId, c.banner);
        EXPECT_TRUE(log.Contains("Ads initialization complete."));
        EXPECT_TRUE(log.Contains("Banner loaded"));
        EXPECT_TRUE(Services::Ads().IsInitialized());
        // An empty text is found in every line, so this check also requires the build to have an
        // identifier.
        for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(expected), std::string::npos) << line;
    }
}

TEST(AdSetup, AnUnusableIdentifierIsReportedWithoutItsValue) {
    ScopedEnv android("FORKWAY_AD_GAME_ID", "secret id with spaces");
    test::TestEngine fx;
    Log::Capture log;
    fx.Spawn(kScene);
    fx.Step(2);
    EXPECT_TRUE(log.Contains("Ads initialization failed: InvalidGameId"));
    EXPECT_TRUE(log.Contains("Banner Error: "));
    // Searching for the first word alone also catches a message that quotes only part of the
    // value.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_FALSE(fx.ActiveScene().FindPath("Canvas/HideBanner")->GetComponent<Button>()->interactable);
}

TEST(AdSetup, TheHideButtonWakesOnceTheBannerLoadedAndGoesQuietWhenTheBannerObjectIsGone) {
    test::TestEngine fx;
    GameObject* canvas = fx.Spawn(kScene);
    Button* hide = fx.ActiveScene().FindPath("Canvas/HideBanner")->GetComponent<Button>();
    fx.Step();  // the banner's first frame: placed, loaded, shown
    ASSERT_TRUE(hide->interactable);
    // A cast to a reference throws if another service is in use, so the test fails here and not on
    // a wrong object.
    auto& service = dynamic_cast<LocalAdService&>(Services::Ads());
    GameObject* banner = service.Banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_GT(banner->transform().localPosition.y, 0) << "asked for the top";

    hide->Click();
    EXPECT_FALSE(banner->ActiveSelf());
    EXPECT_FALSE(hide->gameObject().ActiveSelf()) << "with the banner hidden the button has nothing left to hide";
    EXPECT_EQ(service.Banner(), banner) << "hidden, not destroyed";

    // Shown through the service itself, so the banner is visible again before its component goes.
    // Destroy gets only that component; the Ads object and its other components stay.
    service.ShowBanner("Banner_Android", nullptr);
    Destroy(canvas->transform().Find("Ads")->gameObject().GetComponent<BannerAdExample>());
    fx.Step();
    hide->Click();
    EXPECT_TRUE(banner->ActiveSelf()) << "the hide handler outlived its banner object";
}

}  // namespace
}  // namespace fw
