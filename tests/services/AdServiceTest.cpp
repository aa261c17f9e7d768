// The embedded advertisement service: an interstitial that really plays on the canvas (on top,
// swallowing taps, counting down in real time while the game is paused), how it ends (closed,
// skipped, taken away by a scene change), its refusals, and the banner strip.
#include "platform/services/LocalAdService.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Checks the advertisement service through what a game sees of it: the overlay and banner objects
// on the canvas and the callbacks it sends. Requests go in through Initialize, Load, Show and the
// banner calls, engine steps move the service on, and a recorder turns each callback into a word
// so that a test can compare the whole sequence at once. The interstitial needs an initialised
// service and a canvas, so tests that show one spawn a canvas first and then step the engine.
const char* const kCanvas = R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/></Object>)";
const char* const kUnit = "Interstitial_Android";

// Writes down every callback as one word, in arrival order.
struct Recorder final : AdInitializationListener, AdLoadListener, AdShowListener {
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("initialized"); }
    void OnInitializationFailed(AdError e, const std::string&) override { heard.push_back(std::string("init failed ") + AdErrorName(e)); }
    void OnAdLoaded(const std::string&) override { heard.push_back("loaded"); }
    void OnAdFailedToLoad(const std::string&, AdError e, const std::string&) override { heard.push_back(std::string("load failed ") + AdErrorName(e)); }
    void OnShowFailure(const std::string&, AdError e, const std::string&) override { heard.push_back(std::string("show failed ") + AdErrorName(e)); }
    void OnShowStart(const std::string&) override { heard.push_back("started"); }
    void OnShowClick(const std::string&) override { heard.push_back("clicked"); }
    void OnShowComplete(const std::string&, AdCompletionState s) override { heard.push_back(AdCompletionStateName(s)); }
};

class LocalAds : public ::testing::Test {
protected:
    // Asks for the service anew on each call. The cast is to a reference, so a service of another
    // type throws instead of giving null.
    LocalAdService& Ads() { return dynamic_cast<LocalAdService&>(Services::Ads()); }
    GameObject* Part(const char* path) {
        // Null when no overlay is up as well as when the part is missing, so a check that a part
        // is absent means something only while the overlay is known to exist.
        Transform* t = Ads().Overlay() ? Ads().Overlay()->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    Button* PartButton(const char* path) { return Part(path) ? Part(path)->GetComponent<Button>() : nullptr; }
    std::string Countdown() { return Part("Countdown")->GetComponent<Text>()->text; }
    // Whole frames of 1/60 s until the overlay has been on screen for `seconds` in real time.
    void PlayFor(double seconds) { fx.Step(static_cast<int>(std::ceil(seconds * 60)) + 1); }
    void ShowAndStart() {
        Ads().Initialize("game-1", true, &rec);
        Ads().Show(kUnit, &rec);
        // The overlay and the callbacks are there only after a step. The same recorder hears
        // initialisation and show, so both appear in one list.
        fx.Step();
        ASSERT_NE(Ads().Overlay(), nullptr);
    }

    test::TestEngine fx;
    Recorder rec;
};

TEST_F(LocalAds, TheInterstitialPlaysOnTopInRealTimeWhileTheGameIsPausedAndClosesAtItsEnd) {
    GameObject* canvas = fx.Spawn(kCanvas);
    int beneath = 0;
    // The button covers the whole canvas, so the tap below would hit it if the overlay let it
    // through.
    GameObject* game = fx.Spawn(R"(<Object name="Game"><RectTransform size="1080,2400"/><Button/></Object>)", &canvas->transform());
    game->GetComponent<Button>()->AddListener([&] { ++beneath; });
    const AdSettings& s = Ads().Settings();
    // The checks after one second expect Skip to be hidden still, and the extra half second leaves
    // room for the added frames. The next line makes sure that the end comes well after Skip
    // appears.
    ASSERT_GT(s.skipAfterSeconds, 1.5f);
    ASSERT_LT(s.skipAfterSeconds + 1, s.interstitialSeconds);

    // Scaled time now stands still, so the countdown can move only if it runs on real time.
    Time::SetTimeScale(0);
    ShowAndStart();
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"initialized", "started"}));
    // The seconds left are rounded up: for a 10 second advertisement, 9.98 s left after the first
    // frame still shows 10, and about 8.95 s left after PlayFor(1) shows 9.
    EXPECT_EQ(Countdown(), "广告剩余 " + NumberText::Int(std::lround(std::ceil(s.interstitialSeconds))) + " 秒");
    EXPECT_TRUE(Ads().TestMode());
    EXPECT_EQ(Part("TestMode"), nullptr) << "no test tag in front of a player";

    // Nothing beneath can be tapped, and whatever the game adds later stays beneath.
    fx.engine->Input().QueueTap({0, -600});
    // Spawned after the overlay, this becomes the canvas's last child and would be drawn over it.
    // The step gives the service the chance to put its overlay last again, which the child check
    // below confirms.
    fx.Spawn(R"(<Object name="Later"><RectTransform size="100,100"/></Object>)", &canvas->transform());
    fx.Step();
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(canvas->transform().GetChild(canvas->transform().ChildCount() - 1), &Ads().Overlay()->transform());

    PlayFor(1);
    EXPECT_EQ(Countdown(), "广告剩余 " + NumberText::Int(std::lround(std::ceil(s.interstitialSeconds - 1))) + " 秒");
    EXPECT_FALSE(Part("Skip")->ActiveSelf());
    Button* close = PartButton("Close");
    EXPECT_FALSE(close->interactable);
    // Clicked through the component and not by a tap, so it is the button's own disabled state
    // that has to stop it.
    close->Click();
    fx.Step();
    EXPECT_NE(Ads().Overlay(), nullptr) << "closed before its end";

    // Plays the full length on top of the second already gone, which is surely past the end. The
    // overlay does not leave by itself: it swaps the countdown for the done text and waits for
    // Close.
    PlayFor(s.interstitialSeconds);
    EXPECT_TRUE(close->interactable);
    EXPECT_FALSE(Part("Countdown")->ActiveSelf());
    EXPECT_TRUE(Part("Done")->ActiveSelf());
    EXPECT_EQ(fx.engine->Clock().timeScale, 0) << "the advertisement leaves the pause alone";
    close->Click();
    fx.Step();
    EXPECT_EQ(Ads().Overlay(), nullptr);
    EXPECT_EQ(rec.heard.back(), "Completed");
}

TEST_F(LocalAds, SkipAppearsAfterItsDelayAndEndsTheAdvertisementAsSkippedThenThePromotedModeOpens) {
    fx.Spawn(kCanvas);
    ShowAndStart();
    PlayFor(Ads().Settings().skipAfterSeconds);
    ASSERT_TRUE(Part("Skip")->ActiveSelf());
    // The scene expected at the end comes from the settings, so a changed setting stops the test
    // here and not at the last line.
    ASSERT_EQ(Ads().Settings().callScene, "ClassicGame");
    // The press only notes the wish and changes the label. The scene opens after the advertisement
    // has ended, so that the show is reported as Skipped and not as abandoned by a scene change.
    PartButton("Promo/Call")->Click();
    EXPECT_EQ(Part("Promo/Call")->GetComponent<Text>()->text, "广告结束后开战") << "the press is answered at once";
    PartButton("Skip")->Click();
    fx.Step();
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"initialized", "started", "clicked", "Skipped"}));
    EXPECT_EQ(Ads().Overlay(), nullptr);
    // The scene change takes some frames to come through.
    fx.Step(3);
    EXPECT_EQ(fx.ActiveScene().Name(), "ClassicGame");
}

TEST_F(LocalAds, ASceneChangeTakesTheOverlayAwayAndEndsTheShowAsAbandoned) {
    fx.Spawn(kCanvas);
    ShowAndStart();
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    // Reported as a failed show and not as a completion state, so a game waiting for either
    // callback gets its answer.
    EXPECT_EQ(rec.heard.back(), "show failed Abandoned");
    EXPECT_EQ(Ads().Overlay(), nullptr);

    // Neither Initialize nor a canvas is repeated: the service stays initialised across scenes,
    // and the loaded scene has a canvas of its own.
    Ads().Show(kUnit, &rec);  // the new scene plays its own
    fx.Step();
    EXPECT_EQ(rec.heard.back(), "started");
    EXPECT_NE(Ads().Overlay(), nullptr);
}

TEST(LocalAdService, RefusalsArriveAsCallbacksNeverInsideTheCall) {
    struct Case {
        const char* name;
        bool initialize;
        bool canvas;
        const char* unit;
        std::vector<std::string> heard;
    };
    // Each row breaks one thing and lists the answers in call order. The unknown unit also has no
    // canvas, which shows that the unit is checked first; in the last row loading still succeeds,
    // as only showing needs a canvas.
    const Case cases[] = {
        {"not initialised", false, true, kUnit, {"load failed NotInitialized", "show failed NotInitialized"}},
        {"unknown unit", true, false, "Banner_Android", {"initialized", "load failed UnknownUnit", "show failed UnknownUnit"}},
        {"no canvas", true, false, kUnit, {"initialized", "loaded", "show failed NoCanvas"}},
    };
    for (const Case& c : cases) {
        test::TestEngine engine;
        Recorder r;
        if (c.canvas) engine.Spawn(kCanvas);
        // Fetched inside the loop because each case has its own engine, so nothing initialised by
        // one case carries over.
        auto& ads = dynamic_cast<LocalAdService&>(Services::Ads());
        if (c.initialize) ads.Initialize("game-1", false, &r);
        ads.Load(c.unit, &r);
        ads.Show(c.unit, &r);
        EXPECT_TRUE(r.heard.empty()) << c.name << ": answered inside the call";
        engine.Step();
        EXPECT_EQ(r.heard, c.heard) << c.name;
        EXPECT_EQ(ads.Overlay(), nullptr) << c.name;
    }
}

TEST_F(LocalAds, ASecondShowWhileOneIsOnScreenFailsAndLeavesTheFirstPlaying) {
    fx.Spawn(kCanvas);
    ShowAndStart();
    GameObject* first = Ads().Overlay();
    Recorder second;
    Ads().Show(kUnit, &second);
    fx.Step();
    // The refusal goes to the second caller's own listener, and the overlay is still the same
    // object.
    EXPECT_EQ(second.heard, (std::vector<std::string>{"show failed AlreadyShowing"}));
    EXPECT_EQ(Ads().Overlay(), first);
}

TEST_F(LocalAds, AnUnusableGameIdLeavesTheServiceUninitialised) {
    // All ids go to the same service: a refused one leaves it uninitialised, so the next starts
    // from the same state.
    for (const char* id : {"", "has space", "quote\"d"}) {
        Recorder r;
        Ads().Initialize(id, false, &r);
        fx.Step();
        EXPECT_EQ(r.heard, (std::vector<std::string>{"init failed InvalidGameId"})) << id;
        EXPECT_FALSE(Ads().IsInitialized()) << id;
    }
}

TEST_F(LocalAds, TheBannerSitsWhereAskedAndHidesWithoutBeingDestroyed) {
    struct BannerRecorder final : AdBannerListener {
        std::vector<std::string> heard;
        void OnBannerClick() override { heard.push_back("click"); }
        void OnBannerShown() override { heard.push_back("shown"); }
        void OnBannerHidden() override { heard.push_back("hidden"); }
    } banner;
    fx.Spawn(kCanvas);
    // A null listener is allowed: initialisation goes through without anyone to tell.
    Ads().Initialize("game-1", false, nullptr);
    Ads().ShowBanner("Banner_Android", &banner);
    // The strip exists right after the call, with no step in between, unlike the interstitial's
    // overlay.
    GameObject* strip = Ads().Banner();
    ASSERT_NE(strip, nullptr);
    const Vector2 size = strip->GetComponent<RectTransform>()->size;
    // Positions are measured from the canvas centre, so half the free height puts the strip
    // against an edge: on a canvas 2400 high, a strip 200 high sits at -1100 at the bottom and
    // 1100 at the top.
    EXPECT_EQ(strip->transform().localPosition.y, -(Canvas::kHeight - size.y) / 2);
    EXPECT_EQ(strip->transform().localPosition.x, 0);

    Ads().SetBannerPosition(BannerPosition::TopRight);
    EXPECT_EQ(strip->transform().localPosition.x, (Canvas::kWidth - size.x) / 2);
    EXPECT_EQ(strip->transform().localPosition.y, (Canvas::kHeight - size.y) / 2);

    strip->GetComponent<Button>()->Click();
    Ads().HideBanner();
    fx.Step();
    // Hiding only deactivates the strip. Showing it again reuses the same object.
    EXPECT_EQ(Ads().Banner(), strip);
    EXPECT_FALSE(strip->ActiveSelf());
    Ads().ShowBanner("Banner_Android", &banner);
    fx.Step();
    EXPECT_TRUE(strip->ActiveSelf());
    EXPECT_EQ(banner.heard, (std::vector<std::string>{"shown", "click", "hidden", "shown"}));
}

}  // namespace
}  // namespace fw
