/*
 * Shows advertisements from the game's own templates: an interstitial that counts down over the
 * canvas, and a banner that is shown, hidden and moved. Load, Show, LoadBanner and ShowBanner
 * first ask Refusal, so a successful Initialize has to come before them. Listener callbacks go
 * through the engine's queue and look their listener up again when they run, so one that has gone
 * in the meantime is skipped. Once Show has created the overlay, the overlay keeps its own time,
 * reports its own ending and removes itself; the service holds a reference only to refuse a second
 * one. Unit names and timings come from a settings text, with environment variables laid over the
 * identifiers and the test flag.
 */
#include "platform/services/LocalAdService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include <pugixml.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kSettings = "Config/Ads";
const char* const kOverlayTemplate = "Prefabs/Ads/Interstitial";
const char* const kBannerTemplate = "Prefabs/Ads/Banner";
const char* const kCanvas = "Canvas";
// A non-empty value in one of these environment variables takes precedence over the settings text.
const char* const kAndroidGameIdVariable = "FORKWAY_AD_GAME_ID";
const char* const kIOSGameIdVariable = "FORKWAY_AD_IOS_GAME_ID";
const char* const kTestModeVariable = "FORKWAY_AD_TEST_MODE";

// Parts of the interstitial template.
const char* const kCountdownPath = "Countdown";
const char* const kDonePath = "Done";
const char* const kSkipPath = "Skip";
const char* const kClosePath = "Close";
const char* const kCallPath = "Promo/Call";

const char* const kCallPressedText = "广告结束后开战";
const char* const kCountdownPrefix = "广告剩余 ";
const char* const kCountdownSuffix = " 秒";

constexpr float kWaitingAlpha = 0.4f;        // the close button's look until it wakes
constexpr std::size_t kMaxGameIdLength = 64;

// Runs the work from the engine's queue, so a listener is not called back from inside the request
// it is still making.
void Post(std::function<void()> work) { Engine::Current().Queue().Post(std::move(work)); }

// The listener is resolved when the queued work runs, not when it is posted. Calls passed in here
// must therefore capture copies: the caller's reference parameters and locals are gone by then.
template <class L>
void Deliver(AdListenerRef<L> to, std::function<void(L&)> call) {
    Post([to, call = std::move(call)] {
        if (L* listener = to.Get()) call(*listener);
    });
}

// An ending nobody hears any more is worth a line: it explains a bonus that was not granted.
void DeliverEnding(AdListenerRef<AdShowListener> to, std::string unit, std::string what,
                   std::function<void(AdShowListener&)> call) {
    Post([to, unit = std::move(unit), what = std::move(what), call = std::move(call)] {
        if (AdShowListener* listener = to.Get())
            call(*listener);
        else
            Log::Write("ads: " + unit + " " + what + " after its listener was gone; nothing counted");
    });
}

// Gives null both when the path is missing and when the object there lacks the component, with the
// same log line. Callers have to test every part before using it. The log names the interstitial
// template, so this helper suits only that one.
template <class T>
T* PartOf(GameObject& root, const char* path) {
    Transform* t = root.transform().Find(path);
    T* part = t ? t->gameObject().GetComponent<T>() : nullptr;
    if (!part) Log::Write(std::string("ads: ") + kOverlayTemplate + " has no " + path);
    return part;
}

bool UsableGameId(const std::string& id) {
    if (id.empty() || id.size() > kMaxGameIdLength) return false;
    // Taking each character as unsigned keeps std::isalnum defined for bytes from 0x80 up, which
    // would be negative where char is signed.
    return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// Matches the four spellings exactly, so "True" or "1 " gives none, and the callers then keep the
// value they already had.
std::optional<bool> ParseFlag(std::string_view text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

// ---- The interstitial on screen

// Plays one interstitial: counts down in unscaled time, wakes skip and close, reports how it
// ended and removes its overlay. Everything it needs travels with it, so the service may go
// first.
class InterstitialOverlay final : public Component {
public:
    // Has to follow AddComponent directly, before the first Update, since the timings stay 0 until
    // then and 0 seconds counts as already over. Parts the template lacks stay null, and the later
    // code tests for that.
    void Ini(std::string unit, AdListenerRef<AdShowListener> listener, float seconds, float skipAfter,
             std::string callScene) {
        unit_ = std::move(unit);
        callScene_ = std::move(callScene);
        listener_ = listener;
        seconds_ = seconds;
        skipAfter_ = skipAfter;
        GameObject& root = gameObject();
        countdown_ = PartOf<Text>(root, kCountdownPath);
        // Looked up without PartOf, so a template lacking this part is accepted without a log
        // line.
        if (Transform* done = root.transform().Find(kDonePath)) done_ = &done->gameObject();
        skip_ = PartOf<Button>(root, kSkipPath);
        close_ = PartOf<Button>(root, kClosePath);
        if (close_) {
            closeImage_ = close_->GetComponent<Image>();
            if (closeImage_) closeColor_ = closeImage_->color;
        }
        // The button callbacks hold this checked reference instead of the raw pointer, so a press
        // that arrives after the overlay is destroyed does nothing.
        Ref<InterstitialOverlay> self = this;
        if (skip_) skip_->AddListener([self] { if (self) self->End(AdCompletionState::Skipped); });
        if (close_) close_->AddListener([self] { if (self) self->End(AdCompletionState::Completed); });
        if (Button* call = PartOf<Button>(root, kCallPath)) {
            callText_ = call->GetComponent<Text>();
            call->AddListener([self] {
                if (!self) return;
                // Every press is reported to the listener, but only the first changes the text and
                // arms the scene switch. Without a configured scene the button does nothing beyond
                // this report.
                Deliver<AdShowListener>(self->listener_, [u = self->unit_](AdShowListener& l) { l.OnShowClick(u); });
                // The promotion's mode opens once the advertisement is over, so whatever it was
                // watched for is still granted first.
                if (self->callScene_.empty() || self->callPressed_) return;
                self->callPressed_ = true;
                if (self->callText_) self->callText_->text = kCallPressedText;
            });
        }
        // Sets the starting look at once, so the template's own state is not left standing until
        // the first Update.
        Refresh();
    }

    // Unscaled time keeps the countdown running when the game's time scale is slowed or set to
    // zero.
    void Update() override {
        elapsed_ += Time::UnscaledDeltaTime();
        Refresh();
        KeepOnTop();
    }

    // Covers an overlay removed by something other than its own buttons. End sets ended_ before it
    // destroys the object, so a normal finish does not also report Abandoned. A pressed promotion
    // is dropped here: only End opens its scene.
    void OnDestroy() override {
        if (ended_) return;
        ended_ = true;
        DeliverEnding(listener_, unit_, "ended unfinished", [u = unit_](AdShowListener& l) {
            l.OnShowFailure(u, AdError::Abandoned, "the advertisement was taken off the screen before it ended");
        });
    }

private:
    std::string unit_;
    AdListenerRef<AdShowListener> listener_;
    float seconds_ = 0;
    float skipAfter_ = 0;
    double elapsed_ = 0;         // real seconds on screen
    bool ended_ = false;
    std::string callScene_;      // the scene the promotion's button leads to, after the end
    bool callPressed_ = false;
    Ref<Text> callText_;
    Ref<Text> countdown_;
    Ref<GameObject> done_;
    Ref<Button> skip_;
    Ref<Button> close_;
    Ref<Image> closeImage_;
    Color closeColor_;

    // Skip and close both lead here, and the first one wins: the flag keeps a second press from
    // reporting another ending before the object is gone.
    void End(AdCompletionState state) {
        if (ended_) return;
        ended_ = true;
        DeliverEnding(listener_, unit_, "finished", [u = unit_, state](AdShowListener& l) { l.OnShowComplete(u, state); });
        // Queued behind the ending, and switching a frame later, so the screen that asked for
        // the advertisement hears of its end before the scene goes.
        if (callPressed_) Post([scene = callScene_] { SceneManager::LoadSceneAsync(scene); });
        Destroy(&gameObject());
    }

    // Derives the whole look from elapsed_ alone, so it can be called at any moment. With 5
    // seconds and skip after 2, skip appears at 2.0; at 5.0 it goes away and close wakes.
    void Refresh() {
        const bool over = elapsed_ >= seconds_;
        // Skip is offered from skipAfter_ up to, but not including, seconds_. When the two are
        // equal, as after the clamp in LoadAdSettings, this branch never runs and close is the way
        // out.
        if (skip_ && elapsed_ >= skipAfter_ && !over) {
            skip_->gameObject().SetActive(true);
            skip_->interactable = true;
        }
        if (over && skip_) skip_->gameObject().SetActive(false);  // closing is the way out now
        if (close_) close_->interactable = over;
        if (closeImage_) {
            // Starts from the colour remembered in Ini. Scaling the image's current colour instead
            // would fade it further on every frame: 0.4, 0.16, 0.064.
            Color look = closeColor_;
            if (!over) look.a *= kWaitingAlpha;
            closeImage_->color = look;
        }
        if (countdown_) {
            countdown_->gameObject().SetActive(!over);
            // Rounds up so the text never reads 0 while it is visible: of 5 seconds, 0.2 elapsed
            // leaves 4.8 and shows 5, and 4.3 elapsed leaves 0.7 and shows 1. The max keeps the
            // value from going negative after the end.
            const auto left = static_cast<std::int64_t>(std::ceil(std::max(seconds_ - elapsed_, 0.0)));
            countdown_->text = kCountdownPrefix + NumberText::Int(left) + kCountdownSuffix;
        }
        if (done_) done_->SetActive(over);
    }

    // Whatever the game adds to the canvas later (a floating text, a panel) stays beneath.
    void KeepOnTop() {
        Transform& me = transform();
        Transform* parent = me.Parent();
        // Being the last child is what counts as on top. This runs every frame, so the return here
        // avoids reparenting when nothing was added.
        if (!parent || parent->GetChild(parent->ChildCount() - 1) == &me) return;
        // Leaving the parent and joining it again puts the overlay at the end of the child list,
        // the place tested above.
        me.SetParent(nullptr);
        me.SetParent(parent);
    }
};

}  // namespace

// There is no default case, so a compiler can warn about an enumerator left out; the return after
// the switch covers values outside the enumeration.
const char* AdErrorName(AdError error) {
    switch (error) {
        case AdError::NotInitialized: return "NotInitialized";
        case AdError::InvalidGameId: return "InvalidGameId";
        case AdError::UnknownUnit: return "UnknownUnit";
        case AdError::AlreadyShowing: return "AlreadyShowing";
        case AdError::NoCanvas: return "NoCanvas";
        case AdError::MissingTemplate: return "MissingTemplate";
        case AdError::Abandoned: return "Abandoned";
    }
    return "Unknown";
}

// Anything other than Completed reads as "Skipped", so a further state would need its own branch.
const char* AdCompletionStateName(AdCompletionState state) {
    return state == AdCompletionState::Completed ? "Completed" : "Skipped";
}

namespace {
// Both conversions below read this one table, so a printed name parses back to the same position.
// A new position needs a row here and a case in PlaceBanner.
constexpr std::pair<BannerPosition, const char*> kBannerPositions[] = {
    {BannerPosition::TopLeft, "TopLeft"},       {BannerPosition::TopCenter, "TopCenter"},
    {BannerPosition::TopRight, "TopRight"},     {BannerPosition::Center, "Center"},
    {BannerPosition::BottomLeft, "BottomLeft"}, {BannerPosition::BottomCenter, "BottomCenter"},
    {BannerPosition::BottomRight, "BottomRight"}};
}  // namespace

const char* BannerPositionName(BannerPosition position) {
    for (const auto& [p, name] : kBannerPositions)
        if (p == position) return name;
    return "BottomCenter";
}

// The comparison is exact, case included: "TopLeft" is found, "topleft" gives none.
std::optional<BannerPosition> ParseBannerPosition(std::string_view text) {
    for (const auto& [p, name] : kBannerPositions)
        if (text == name) return p;
    return std::nullopt;
}

// ---- Settings

AdSettings LoadAdSettings() {
    // Starts from the defaults of AdSettings, so an unusable flag or timing costs only itself. The
    // environment is applied last and also counts when the settings text could not be loaded.
    AdSettings s;
    const std::optional<std::string> text = Resources::LoadText(kSettings);
    pugi::xml_document doc;
    if (!text || !doc.load_buffer(text->data(), text->size())) {
        Log::Write(std::string("ads: ") + kSettings + " is missing or malformed; no advertisement unit is configured");
    } else {
        // pugixml answers a missing node or attribute with an empty one, so the reads below need
        // no null checks.
        const pugi::xml_node root = doc.child("Ads");
        // An absent testMode attribute reads as "true"; leaving test mode takes an explicit
        // "false" or "0".
        if (const auto flag = ParseFlag(root.attribute("testMode").as_string("true")))
            s.testMode = *flag;
        else
            Log::Write(std::string("ads: ") + kSettings + ": testMode is neither true nor false; test mode stays on");
        for (const pugi::xml_node id : root.children("GameId")) {
            // Only the exact text "iOS" selects the iOS identifier; any other platform, or none,
            // fills the Android one. With several entries for the same platform, the last wins.
            const std::string platform = id.attribute("platform").as_string();
            (platform == "iOS" ? s.iOSGameId : s.androidGameId) = id.attribute("value").as_string();
        }
        const pugi::xml_node timing = root.child("Interstitial");
        const auto seconds = NumberText::TryParseFloat(timing.attribute("seconds").as_string());
        const auto skipAfter = NumberText::TryParseFloat(timing.attribute("skipAfter").as_string());
        // Zero is accepted and makes the advertisement over from its first refresh. The comparison
        // also turns away NaN, which is not >= 0.
        if (seconds && *seconds >= 0) s.interstitialSeconds = *seconds;
        else Log::Write(std::string("ads: ") + kSettings + ": Interstitial seconds is unusable; it plays " + NumberText::General(s.interstitialSeconds));
        s.callScene = timing.attribute("callScene").as_string();
        if (skipAfter && *skipAfter >= 0) s.skipAfterSeconds = *skipAfter;
        else Log::Write(std::string("ads: ") + kSettings + ": Interstitial skipAfter is unusable; skip appears after " + NumberText::General(s.skipAfterSeconds));
        for (const pugi::xml_node unit : root.children("Unit")) {
            const std::string kind = unit.attribute("kind").as_string();
            const std::string name = unit.attribute("name").as_string();
            // A unit without a name is passed over with no log line.
            if (name.empty()) continue;
            if (kind == "Interstitial") s.interstitialUnits.push_back(name);
            else if (kind == "Banner") s.bannerUnits.push_back(name);
            else Log::Write(std::string("ads: ") + kSettings + ": unit " + name + " has an unknown kind; ignored");
        }
    }
    // Skip is an early way out: it never waits longer than the close button does.
    s.skipAfterSeconds = std::min(s.skipAfterSeconds, s.interstitialSeconds);

    // The values are the build's accounts: name the variable, never what it holds.
    if (const char* v = std::getenv(kAndroidGameIdVariable); v && *v) s.androidGameId = v;
    // A variable that is set but empty counts as unset and leaves the settings text's value in
    // place.
    if (const char* v = std::getenv(kIOSGameIdVariable); v && *v) s.iOSGameId = v;
    if (const char* v = std::getenv(kTestModeVariable); v && *v) {
        if (const auto flag = ParseFlag(v)) s.testMode = *flag;
        else Log::Write(std::string("ads: ") + kTestModeVariable + " is neither true nor false; ignored");
    }
    return s;
}

// ---- The service

struct LocalAdService::BannerSlot {
    AdListenerRef<AdBannerListener> listener;  // the one that showed the banner last
};

// The slot exists from construction, so the banner methods use it without a null check.
LocalAdService::LocalAdService(AdSettings settings)
    : settings_(std::move(settings)), bannerSlot_(std::make_shared<BannerSlot>()) {}

// A refused identifier changes neither initialized_ nor testMode_, so a service that was already
// initialised keeps working with its earlier state.
void LocalAdService::Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) {
    const AdListenerRef<AdInitializationListener> to = listener;
    if (!UsableGameId(gameId)) {
        Deliver<AdInitializationListener>(to, [](AdInitializationListener& l) {
            l.OnInitializationFailed(AdError::InvalidGameId, "the game identifier is empty or not of letters, digits, '-' and '_'");
        });
        return;
    }
    initialized_ = true;
    testMode_ = testMode;
    Deliver<AdInitializationListener>(to, [](AdInitializationListener& l) { l.OnInitializationComplete(); });
}

// Nothing is fetched: loaded means only that Refusal has no objection. Show repeats that check
// itself and does not depend on an earlier Load.
void LocalAdService::Load(const std::string& unit, AdLoadListener* listener) {
    std::string message;
    const AdListenerRef<AdLoadListener> to = listener;
    if (const auto error = Refusal(unit, false, message)) {
        Deliver<AdLoadListener>(to, [unit, e = *error, message](AdLoadListener& l) { l.OnAdFailedToLoad(unit, e, message); });
        return;
    }
    Deliver<AdLoadListener>(to, [unit](AdLoadListener& l) { l.OnAdLoaded(unit); });
}

// Each call leads to either OnShowFailure or OnShowStart for the request. After a start, the
// overlay reports the ending separately through the same listener reference.
void LocalAdService::Show(const std::string& unit, AdShowListener* listener) {
    const AdListenerRef<AdShowListener> to = listener;
    // Capturing by reference is fine here because fail runs only within this call; the inner
    // lambda, which outlives it, takes copies.
    auto fail = [&](AdError error, std::string message) {
        Deliver<AdShowListener>(to, [unit, error, message](AdShowListener& l) { l.OnShowFailure(unit, error, message); });
    };
    std::string message;
    if (const auto error = Refusal(unit, false, message)) return fail(*error, message);
    // overlay_ is not cleared when an advertisement ends. The check relies on the reference
    // testing false once its object has been destroyed.
    if (overlay_) return fail(AdError::AlreadyShowing, "another advertisement is on screen");
    GameObject* canvas = Find(kCanvas);
    if (!canvas) return fail(AdError::NoCanvas, std::string("the scene has no \"") + kCanvas + "\" to show it on");
    const Prefab overlayTemplate = Resources::LoadTemplate(kOverlayTemplate);
    GameObject* overlay = overlayTemplate ? Instantiate(overlayTemplate, canvas->transform()) : nullptr;
    if (!overlay) return fail(AdError::MissingTemplate, std::string(kOverlayTemplate) + " is missing");

    // Test mode is the outside service's business; a player is shown the advertisement alone.
    overlay->AddComponent<InterstitialOverlay>()->Ini(unit, to, settings_.interstitialSeconds, settings_.skipAfterSeconds,
                                                     settings_.callScene);
    overlay_ = overlay;
    // Queued within Show, before the overlay has had an Update or a button press, so the listener
    // hears the start ahead of any ending.
    Deliver<AdShowListener>(to, [unit](AdShowListener& l) { l.OnShowStart(unit); });
}

// The position is kept even when no banner exists yet; ShowBanner applies it through PlaceBanner.
void LocalAdService::SetBannerPosition(BannerPosition position) {
    bannerPosition_ = position;
    PlaceBanner();
}

// As with Load, only the unit is checked and no object is made. The error code is dropped because
// OnBannerError carries just the message.
void LocalAdService::LoadBanner(const std::string& unit, AdBannerListener* listener) {
    std::string message;
    const AdListenerRef<AdBannerListener> to = listener;
    if (Refusal(unit, true, message)) {
        Deliver<AdBannerListener>(to, [message](AdBannerListener& l) { l.OnBannerError(message); });
        return;
    }
    Deliver<AdBannerListener>(to, [](AdBannerListener& l) { l.OnBannerLoaded(); });
}

// One banner object serves all banner units: it is created on the first show and reused while it
// exists. The latest caller's listener replaces the earlier one and from then on hears the clicks
// and the hiding.
void LocalAdService::ShowBanner(const std::string& unit, AdBannerListener* listener) {
    // A banner has no failure callback: what stops it is only logged.
    std::string message;
    if (Refusal(unit, true, message)) {
        Log::Write("ads: banner " + unit + " not shown: " + message);
        return;
    }
    bannerSlot_->listener = listener;
    if (!banner_) {
        GameObject* canvas = Find(kCanvas);
        const Prefab bannerTemplate = Resources::LoadTemplate(kBannerTemplate);
        GameObject* banner = canvas && bannerTemplate ? Instantiate(bannerTemplate, canvas->transform()) : nullptr;
        if (!banner) {
            Log::Write(std::string("ads: banner ") + unit + " not shown: it needs \"" + kCanvas + "\" and " + kBannerTemplate);
            return;
        }
        if (Button* button = banner->GetComponent<Button>()) {
            // The button holds the slot weakly and not the service, so a click after the service
            // has gone does nothing. Reading the listener at the click, not at creation, sends it
            // to whoever showed the banner last.
            std::weak_ptr<BannerSlot> slot = bannerSlot_;
            button->AddListener([slot] {
                if (auto s = slot.lock()) Deliver<AdBannerListener>(s->listener, [](AdBannerListener& l) { l.OnBannerClick(); });
            });
        }
        banner_ = banner;
    }
    // A reused banner may have been deactivated by HideBanner.
    banner_->SetActive(true);
    PlaceBanner();
    Deliver<AdBannerListener>(bannerSlot_->listener, [](AdBannerListener& l) { l.OnBannerShown(); });
}

void LocalAdService::HideBanner() {
    // Hiding before the first show, or twice in a row, reports nothing, so OnBannerHidden follows
    // only a real change.
    if (!banner_ || !banner_->ActiveSelf()) return;
    // The object is deactivated, not destroyed, so the next ShowBanner finds it with its click
    // handler still attached.
    banner_->SetActive(false);
    Deliver<AdBannerListener>(bannerSlot_->listener, [](AdBannerListener& l) { l.OnBannerHidden(); });
}

// ---- Helpers

std::optional<AdError> LocalAdService::Refusal(const std::string& unit, bool banner, std::string& message) const {
    // Initialisation is tested first, so an uninitialised service gives that reason even for an
    // unknown unit. The message is written only together with an error; otherwise it is left
    // untouched.
    if (!initialized_) {
        message = "the advertisement service is not initialised";
        return AdError::NotInitialized;
    }
    // The two kinds have separate lists: a banner unit passed to Show is unknown unless it is
    // listed as an interstitial too.
    const auto& units = banner ? settings_.bannerUnits : settings_.interstitialUnits;
    if (std::find(units.begin(), units.end(), unit) == units.end()) {
        message = std::string("no ") + (banner ? "banner" : "interstitial") + " unit \"" + unit + "\" is configured in " + kSettings;
        return AdError::UnknownUnit;
    }
    return std::nullopt;
}

void LocalAdService::PlaceBanner() {
    GameObject* banner = banner_.Get();
    if (!banner) return;
    const RectTransform* rect = banner->GetComponent<RectTransform>();
    // Without a RectTransform the size counts as zero, and the edge positions then put the
    // banner's origin on the canvas edge itself.
    const Vector2 size = rect ? rect->size : Vector2{};
    // Positions are measured from the canvas centre to the banner's centre, so the banner's own
    // size is taken off. On a canvas 1000 wide, a banner 200 wide gets left = -400 and covers -500
    // to -300, flush with the edge.
    const float left = -(Canvas::kWidth - size.x) / 2, right = -left;
    const float top = (Canvas::kHeight - size.y) / 2, bottom = -top;
    // Zero is the centre on either axis, so the centred cases below set only the other coordinate
    // or none.
    float x = 0, y = 0;
    switch (bannerPosition_) {
        case BannerPosition::TopLeft: x = left; y = top; break;
        case BannerPosition::TopCenter: y = top; break;
        case BannerPosition::TopRight: x = right; y = top; break;
        case BannerPosition::Center: break;
        case BannerPosition::BottomLeft: x = left; y = bottom; break;
        case BannerPosition::BottomCenter: y = bottom; break;
        case BannerPosition::BottomRight: x = right; y = bottom; break;
    }
    // Only x and y are written; the z that came with the template is kept.
    banner->transform().localPosition.x = x;
    banner->transform().localPosition.y = y;
}

}  // namespace fw
