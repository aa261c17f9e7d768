// The advertisement player and its requests: a finished advertisement (watched or skipped)
// counts two VIP points, is reported once and raises the request the screen polls; failures
// grant nothing; a request or a player that is gone by the end is never touched.
#include "economy/InterstitialAdExample.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "economy/VIPManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {

// Declared by hand, so the signature must match the definition or linking fails. It stands outside
// the unnamed namespace because inside it would name a different, local function.
void RegisterEconomy(ComponentRegistry& registry);

namespace {

const char* const kCanvas = R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/></Object>)";

// A screen that offers a bonus: polls its request each frame, grants and lowers the flag.
struct PollingScreen final : Component {
    // The same object is handed to ShowAd, so the flag raised there is the one polled here.
    std::shared_ptr<AdState> request = std::make_shared<AdState>();
    int granted = 0;
    void Update() override {
        if (!request->IsShow) return;
        ++granted;
        // Lowered in the frame it is seen. A flag raised a second time would therefore add a
        // second grant, which the counts in the tests would show.
        request->IsShow = false;
    }
};

class AdPlayer {
public:
    explicit AdPlayer(bool canvas = true, const char* unit = "Interstitial_Android") {
        RegisterEconomy(ComponentRegistry::Global());
        // The screen is made first, so in every frame it polls before the player runs.
        screen = fx.ActiveScene().CreateObject("Screen")->AddComponent<PollingScreen>();
        // The manager is spawned before the player, whose VIPM reference the first test expects to
        // point at it.
        vip = fx.Spawn(R"(<Object name="VIPManager"><VIPManager/></Object>)")->GetComponent<VIPManager>();
        if (canvas) fx.Spawn(kCanvas);
        const std::string player = std::string(R"(<Object name="Ads"><AdsInitializer/><InterstitialAdExample _androidAdUnitId=")") +
                                   unit + R"("/></Object>)";
        ads = fx.Spawn(player)->GetComponent<InterstitialAdExample>();
        // Gives the initializer and the player a first frame before a test calls ShowAd.
        fx.Step();
    }

    // The cast to a reference throws std::bad_cast if some other advertisement service is
    // installed.
    LocalAdService& Service() { return dynamic_cast<LocalAdService&>(Services::Ads()); }

    // Plays the advertisement on screen to its close button, or to its skip button.
    void Finish(AdCompletionState how) {
        // One long frame carries the clock 0.1 s past the moment the wanted button is due, with
        // the times taken from the service's own settings. The assertion below leaves only this
        // helper when it fails; the calling test runs on.
        const AdSettings& s = Service().Settings();
        const bool skip = how == AdCompletionState::Skipped;
        fx.Step(1, skip ? s.skipAfterSeconds + 0.1f : s.interstitialSeconds + 0.1f);
        GameObject* overlay = Service().Overlay();
        ASSERT_NE(overlay, nullptr);
        overlay->transform().Find(skip ? "Skip" : "Close")->gameObject().GetComponent<Button>()->Click();
        // The screen polls before the player runs, so a flag the player raises in one frame is
        // seen in the next. A single frame could be too few.
        fx.Step(3);
    }

    int AdsReports() const {
        int n = 0;
        // The log holds one JSON object per line. If the file does not exist the loop never runs
        // and the count is 0; a line without an event counts as no match.
        std::ifstream in(LocalAnalyticsService::PathFor(fx.data.Path()));
        for (std::string line; std::getline(in, line);) n += nlohmann::json::parse(line).value("event", "") == "#Ads";
        return n;
    }

    // Matches the beginning of a line only, so callers can leave out the part of the message that
    // varies.
    int ErrorLines(const char* start) const {
        int n = 0;
        for (const std::string& line : log.Lines()) n += line.starts_with(start);
        return n;
    }

    // Declared first, so the engine is built before the members below and destroyed after them.
    // The raw pointers refer to objects living in its scene and dangle once those are destroyed.
    test::TestEngine fx;
    Log::Capture log;
    PollingScreen* screen = nullptr;
    VIPManager* vip = nullptr;
    InterstitialAdExample* ads = nullptr;
};

TEST(AdPlayer, AFinishedAdvertisementWatchedOrSkippedCountsTwoPointsIsReportedOnceAndRaisesTheRequest) {
    for (const AdCompletionState how : {AdCompletionState::Completed, AdCompletionState::Skipped}) {
        SCOPED_TRACE(AdCompletionStateName(how));
        // A new engine for each outcome, so points, reports and requests from the first round
        // cannot leak into the second.
        AdPlayer p;
        ASSERT_EQ(p.ads->VIPM.Get(), p.vip);
        const std::int64_t before = p.vip->TotalAds();
        p.ads->ShowAd(p.screen->request);
        p.fx.Step();
        EXPECT_EQ(p.screen->granted, 0) << "granted while it plays";
        p.Finish(how);
        EXPECT_EQ(p.screen->granted, 1);
        EXPECT_FALSE(p.screen->request->IsShow);
        EXPECT_EQ(p.vip->TotalAds(), before + 2);
        EXPECT_TRUE(p.ads->HasAdded);
        // Half a second's worth of extra frames at sixty a second, in which a repeated raise or
        // report would show up.
        p.fx.Step(30);
        EXPECT_EQ(p.screen->granted, 1);
        EXPECT_EQ(p.AdsReports(), 1) << "lost or repeated although the screen lowered the flag first";
    }
}

TEST(AdPlayer, TheSecondOfTwoRequestsInARowIsTheOneRaised) {
    AdPlayer p;
    const std::int64_t before = p.vip->TotalAds();
    // Kept alive by the test to the end, so its lowered flag shows that it was replaced and not
    // that it had expired.
    auto first = std::make_shared<AdState>();
    p.ads->ShowAd(first);
    p.ads->ShowAd(p.screen->request);  // the first is still on screen: this show fails, the request is replaced
    p.Finish(AdCompletionState::Completed);
    EXPECT_FALSE(first->IsShow);
    EXPECT_EQ(p.screen->granted, 1);
    EXPECT_EQ(p.vip->TotalAds(), before + 2);
    EXPECT_EQ(p.AdsReports(), 1);
    // The failed second show is logged, yet the first advertisement still runs to its end and pays
    // out once, to the second request.
    EXPECT_EQ(p.ErrorLines("Error showing Ad Unit Interstitial_Android: AlreadyShowing"), 1);
}

TEST(AdPlayer, AFailedLoadOrShowWritesOneLineEachAndGrantsNothing) {
    struct Case {
        const char* name;
        bool canvas;
        const char* unit;
        int loadErrors, showErrors;
    };
    // Without a canvas the unit loads and only the show fails. An unknown unit fails at both
    // steps, so it writes one line of each kind.
    for (const Case& c : {Case{"no canvas", false, "Interstitial_Android", 0, 1}, Case{"unknown unit", true, "Nowhere", 1, 1}}) {
        SCOPED_TRACE(c.name);
        AdPlayer p(c.canvas, c.unit);
        const std::int64_t before = p.vip->TotalAds();
        p.ads->ShowAd(p.screen->request);
        // Sixty frames leave time for a retry or a late grant, either of which would break the
        // exact counts below.
        p.fx.Step(60);
        EXPECT_EQ(p.ErrorLines("Error loading Ad Unit: "), c.loadErrors);
        EXPECT_EQ(p.ErrorLines("Error showing Ad Unit "), c.showErrors);
        EXPECT_EQ(p.screen->granted, 0);
        EXPECT_EQ(p.vip->TotalAds(), before);
        EXPECT_EQ(p.AdsReports(), 0);
    }
}

TEST(AdPlayer, ARequestWhoseScreenIsGoneIsNotRaisedButTheAdvertisementStillCounts) {
    AdPlayer p;
    const std::int64_t before = p.vip->TotalAds();
    auto request = std::make_shared<AdState>();
    p.ads->ShowAd(request);
    // Drops the test's only reference while the advertisement is on screen. The points and the
    // report must not depend on the request still being there.
    request.reset();
    p.Finish(AdCompletionState::Completed);
    EXPECT_EQ(p.vip->TotalAds(), before + 2);
    EXPECT_EQ(p.AdsReports(), 1);
}

TEST(AdPlayer, APlayerThatIsGoneWhenTheAdvertisementEndsCountsAndRaisesNothing) {
    AdPlayer p;
    const std::int64_t before = p.vip->TotalAds();
    p.ads->ShowAd(p.screen->request);
    // The frame after this lets the destruction take effect before the advertisement is closed.
    // The overlay outlives the player, so Finish can still press its button, but p.ads must not be
    // used from here on.
    Destroy(&p.ads->gameObject());
    p.fx.Step();
    p.Finish(AdCompletionState::Completed);
    EXPECT_EQ(p.screen->granted, 0);
    EXPECT_EQ(p.vip->TotalAds(), before);
    EXPECT_EQ(p.AdsReports(), 0);
    EXPECT_TRUE(p.log.Contains("ads: Interstitial_Android finished after its listener was gone; nothing counted"));
}

}  // namespace
}  // namespace fw
