/*
 * Plays the endless run by queueing taps on its buttons, cards and fruits, and runs such games
 * unattended to report how they went. Each update handles the first situation that applies, from
 * the start button through the end and choice panels to the fruits, and the frame of the last tap
 * spaces all of them out. The run function loads the scene, adds the bot and steps the engine
 * until the run ends or time is up; the batch function repeats it with consecutive seeds and sums
 * up.
 */
#include "endless_run/UltimateAutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "endless_run/Click.h"
#include "endless_run/EffectManager.h"
#include "endless_run/EffectModel.h"
#include "endless_run/UltimateFail.h"
#include "endless_run/UltimateGameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kStartButton = "Canvas/StartPanel/Panel/Start";
const char* const kRestartButton = "Restart";    // under the end panel
const char* const kConfirmButton = "Confirm";    // under the choice panel
constexpr long kTapRetryFrames = 10;             // a panel tap that did not take is tried again
constexpr float kFrame = 1.f / 60.f;
// At 60 frames a second this limit comes to 108000 frames.
constexpr float kMaxRunSeconds = 1800;
}  // namespace

void UltimateAutoPlayer::Update() {
    const long frame = Time::FrameCount();
    // After a tap in frame 100, frame 101 is skipped and frame 102 may tap again. A negative value
    // means no tap has been made yet.
    if (lastTapFrame_ >= 0 && frame - lastTapFrame_ < 2) return;  // one tap at a time, as a finger
    // An active start button takes the whole update, so nothing below runs until it has gone.
    if (TapButton(kStartButton)) return;
    auto* gc = SceneLookup<UltimateGameControl>("Canvas");
    if (!gc || !gc->GR) return;
    if (!gc->GameStatus) {
        if (!RestartRuns) return;
        if (auto* fail = gc->gameObject().GetComponentInChildren<UltimateFail>())
            if (Transform* restart = fail->transform().Find(std::string("Panel/") + kRestartButton))
                TapObject(&restart->gameObject());
        return;
    }
    // An open choice comes before the fruits, which are not looked at until the panel is closed.
    if (gc->OpenChoice) {
        ChooseEffects(*gc->OpenChoice);
        return;
    }
    TapFruit();
}

bool UltimateAutoPlayer::TapButton(const std::string& path) {
    GameObject* button = Engine::Current().ActiveScene().FindPath(path);
    return button && button->ActiveInHierarchy() && TapObject(button);
}

// True means the tap was queued, not that the object reacted. Callers that need an effect check
// the game's state in a later update and tap again.
bool UltimateAutoPlayer::TapObject(GameObject* object) {
    auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) return false;
    const long frame = Time::FrameCount();
    Engine::Current().Input().QueueTap(rect->CanvasCentre());
    lastTapFrame_ = frame;
    return true;
}

void UltimateAutoPlayer::ChooseEffects(GameObject& panel) {
    auto* em = SceneLookup<EffectManager>("EffectManager");
    if (!em) return;
    // A name missing from the list ranks behind every listed one: with two names listed they rank
    // 0 and 1, and any other ranks 2. Ties keep the card found first.
    auto rank = [](const std::vector<std::string>& order, const std::string& name) {
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), name) - order.begin());
    };
    // The preferred card of each side, then the confirm button once both are marked.
    for (const bool buff : {true, false}) {
        // A side counts as done only when the manager holds its Id, so a card tap that did not
        // take is repeated. Each call makes at most one tap, buff side first.
        if ((buff ? em->BuffId : em->DebuffId) != 0) continue;
        const std::vector<std::string>& order = buff ? BuffPreference : DebuffPreference;
        EffectModel* best = nullptr;
        for (EffectModel* card : panel.GetComponentsInChildren<EffectModel>())
            if (card->Buff == buff && (!best || rank(order, card->MyEffect.Name) < rank(order, best->MyEffect.Name)))
                best = card;
        if (best) {
            TapObject(&best->gameObject());
            return;
        }
    }
    // The wait also runs from the last card tap: a card tapped in frame 200 puts the confirm tap
    // at frame 210 or later.
    if (Transform* confirm = panel.transform().Find(std::string("Panel/") + kConfirmButton))
        if (lastTapFrame_ < 0 || Time::FrameCount() - lastTapFrame_ >= kTapRetryFrames) TapObject(&confirm->gameObject());
}

void UltimateAutoPlayer::TapFruit() {
    // Records whose fruit is gone are dropped before the list is searched or tapped from.
    std::erase_if(seen_, [](const Seen& s) { return !s.fruit; });
    const double now = Time::Elapsed();
    auto* canvas = Find("Canvas");
    if (!canvas) return;
    for (Click* fruit : canvas->GetComponentsInChildren<Click>()) {
        GameObject* object = &fruit->gameObject();
        const bool known = std::any_of(seen_.begin(), seen_.end(), [object](const Seen& s) { return s.fruit.Get() == object; });
        if (known) continue;
        // The error source is built at the first fruit, because RunEndlessAutoplay sets
        // TimingErrorMs and ErrorSeed only after the component exists. Changing them later has no
        // effect.
        if (!errorSeeded_) {
            error_ = TimingError(TimingErrorMs, ErrorSeed);
            errorSeeded_ = true;
        }
        // No finger answers faster than a tenth of a second, however early the error says.
        const double delay = std::max(0.1, static_cast<double>(ReactionSeconds) + error_.Draw());
        // The delay is drawn once per fruit and kept. A reaction of 0.3 s with an error of -0.25 s
        // would give 0.05 s and is raised to 0.1 s.
        seen_.push_back({object, now, delay});
    }
    // The fruit seen first among those due is tapped, one per call. Its record stays, so a fruit
    // that is still there is tapped again, and Taps counts that too.
    for (const Seen& s : seen_) {
        if (now - s.since < s.delay) continue;
        if (TapObject(s.fruit.Get())) {
            ++Taps;
            return;
        }
    }
}

void UltimateAutoPlayer::Describe(Fields<UltimateAutoPlayer>& f) {
    f.Field("ReactionSeconds", &UltimateAutoPlayer::ReactionSeconds)
        .Field("RestartRuns", &UltimateAutoPlayer::RestartRuns)
        .Field("BuffPreference", &UltimateAutoPlayer::BuffPreference)
        .Field("DebuffPreference", &UltimateAutoPlayer::DebuffPreference)
        .Derived("Taps", &UltimateAutoPlayer::Taps);
}

std::string Summary(const EndlessRunResult& r) {
    return "seed=" + std::to_string(r.Seed) + " result=" + r.Result + (r.Reason.empty() ? "" : " reason=" + r.Reason) +
           " seconds=" + NumberText::Fixed(r.Seconds, 2) + " taps=" + NumberText::Int(r.Taps) +
           " events=" + NumberText::Int(r.Events) + " peak=" + r.PeakScore + " score=" + r.Score +
           " digits=" + NumberText::Int(static_cast<std::int64_t>(r.Digits));
}

EndlessRunResult RunEndlessAutoplay(Engine& engine, std::uint64_t seed, float maxSeconds, float errorMs) {
    EndlessRunResult result;
    result.Seed = seed;
    // Seeding comes before the scene loads, so random draws made during loading depend on the seed
    // as well.
    engine.Random().Seed(seed);
    engine.Clock().timeScale = 1;
    if (!engine.LoadSceneNow(kEndlessScene)) return result;
    auto* bot = engine.ActiveScene().CreateObject("UltimateAutoPlayer")->AddComponent<UltimateAutoPlayer>();
    bot->TimingErrorMs = errorMs;
    bot->ErrorSeed = seed;

    // Rounding to the nearest frame keeps a float quotient just under a whole number from losing a
    // frame.
    const long frames = std::lround(maxSeconds / kFrame);
    UltimateGameControl* gc = nullptr;
    bool ended = false;
    std::string peak;
    for (long i = 0; i < frames && !ended; ++i) {
        // The score is read before each frame while the run is live, so after the end peak holds
        // the last live reading, not a maximum over the run.
        if (gc && gc->GameStatus) peak = gc->Score.ScientificText();
        engine.Frame(kFrame);
        gc = SceneLookup<UltimateGameControl>("Canvas");
        // GR must exist too, or a controller whose run has not begun would pass for an ended one.
        ended = gc && gc->GR && !gc->GameStatus;
    }
    if (!gc || !gc->GR) return result;
    result.Result = ended ? "End" : "Unfinished";
    result.Reason = ended ? gc->EndReason : "";
    result.Seconds = gc->GR->Live;
    result.Taps = static_cast<int>(gc->GR->Click);
    result.Events = gc->GR->Event;
    result.PeakScore = ended ? peak : gc->Score.ScientificText();
    result.Score = gc->Score.ScientificText();
    result.Digits = gc->Score.Value.size();
    return result;
}

int RunEndlessAutoplayBatch(Engine& engine, std::uint64_t seed, int runs, std::ostream& out, float errorMs) {
    int ended = 0, untapped = 0;
    float seconds = 0;
    std::vector<float> lengths;
    for (int i = 0; i < runs; ++i) {
        // Three runs from seed 10 use seeds 10, 11 and 12, and each summary line names its own.
        const EndlessRunResult r = RunEndlessAutoplay(engine, seed + static_cast<std::uint64_t>(i), kMaxRunSeconds, errorMs);
        out << Summary(r) << "\n";
        if (r.Result == "End") ++ended;
        if (r.Taps == 0) ++untapped;  // over before the bot could answer a single fruit
        seconds += r.Seconds;
        lengths.push_back(r.Seconds);
    }
    // Sorting puts the shortest run first and the median in the middle; for four runs, index 2
    // picks the upper of the two middle ones.
    std::sort(lengths.begin(), lengths.end());
    out << "runs=" << runs << " ended=" << ended << " mean-seconds=" << NumberText::Fixed(runs ? seconds / runs : 0.f, 1)
        << " median-seconds=" << NumberText::Fixed(lengths.empty() ? 0.f : lengths[lengths.size() / 2], 1)
        << " shortest-seconds=" << NumberText::Fixed(lengths.empty() ? 0.f : lengths.front(), 1)
        << " runs-without-a-tap=" << untapped << "\n";
    // A run that reached the time limit or never started makes the batch return 1.
    return ended == runs ? 0 : 1;
}

}  // namespace fw
