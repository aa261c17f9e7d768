/*
 * Plays a simulated player through a number of days and prints a table row for each, followed by
 * milestones for the whole stretch. Each day runs the classic, god and endless autoplayers, then
 * tends boxes, gifts and shop, optionally spends on progress, and finally reads the results from
 * the start scene's managers and from the save documents. RunSimulation first installs its own
 * date clock, advertisement service and file operations, which the game code then uses through
 * global access points. The day's steps depend on their order: rewards must be earned before they
 * are spent, and the start scene must be the last one loaded when the row is read.
 */
#include "app/Simulator.h"

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>

#include "classic_run/AutoPlayer.h"
#include "classic_run/Fail.h"
#include "classic_run/Succeed.h"
#include "foundation/FileOps.h"
#include "foundation/SaveStore.h"
#include "god_run/GodAutoPlayer.h"
#include "platform/engine/Task.h"
#include "platform/engine/World.h"
#include "platform/services/AdService.h"
#include "platform/services/Services.h"
#include "platform/text/NumberText.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"
#include "economy/DailyReward.h"
#include "economy/FortuneManager.h"
#include "economy/GainCode.h"
#include "economy/RewardModel.h"
#include "economy/ShopManager.h"
#include "economy/VIPManager.h"
#include "endless_run/MyNumber.h"
#include "endless_run/UltimateAutoPlayer.h"
#include "progression/BoxControl.h"
#include "progression/BoxManager.h"
#include "progression/DecorationManager.h"
#include "progression/ExpManager.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponLottery.h"
#include "progression/GodWeaponManager.h"
#include "progression/GodWeaponScene.h"
#include "progression/LevelRewardModel.h"

namespace fw {
namespace {

// Every advertisement is watched to the end at once: the simulated player never skips.
class WatchedAdService final : public AdService {
public:
    void Initialize(const std::string&, bool, AdInitializationListener* listener) override {
        initialized_ = true;
        // The callback runs later from the queue, and by then the listener may be gone. The
        // reference is asked again at that moment, and a null answer drops the call.
        AdListenerRef<AdInitializationListener> ref(listener);
        MainQueue().Post([ref] {
            if (auto* l = ref.Get()) l->OnInitializationComplete();
        });
    }
    bool IsInitialized() const override { return initialized_; }
    void Load(const std::string& unit, AdLoadListener* listener) override {
        AdListenerRef<AdLoadListener> ref(listener);
        MainQueue().Post([ref, unit] {
            if (auto* l = ref.Get()) l->OnAdLoaded(unit);
        });
    }
    // Completion is reported through the queue and not from inside Show, so a caller has to let
    // frames run before looking for the reward. That is why the functions below call Settle after
    // starting an advertisement.
    void Show(const std::string& unit, AdShowListener* listener) override {
        ++watched;
        AdListenerRef<AdShowListener> ref(listener);
        MainQueue().Post([ref, unit] {
            if (auto* l = ref.Get()) l->OnShowComplete(unit, AdCompletionState::Completed);
        });
    }
    // Banners do nothing here, and the listeners passed in get no callback.
    void SetBannerPosition(BannerPosition) override {}
    void LoadBanner(const std::string&, AdBannerListener*) override {}
    void ShowBanner(const std::string&, AdBannerListener*) override {}
    void HideBanner() override {}
    int watched = 0;

private:
    bool initialized_ = false;
    // Looked up on every call, so the service keeps no reference to an engine.
    static MainThreadQueue& MainQueue() { return Engine::Current().Queue(); }
};

// A simulation's saves are thrown away, so they skip the waits for the disk that keep a player's
// saves whole through a power cut: sixty days write thousands of them.
class UnsyncedFiles final : public PosixFileOps {
public:
    // Only the two sync calls are replaced, and they report success so that saving carries on. All
    // other operations are inherited, so files are still written and can be read back during the
    // simulation.
    FileStatus SyncFile(int, const std::string&) override { return FileStatus::Ok(); }
    FileStatus SyncDirectory(const std::string&) override { return FileStatus::Ok(); }
};

constexpr float kFrame = 1.f / 60.f;

// Gives the game time to act on a scene load, a click or an advertisement before the next step
// looks at the result. The default of 5 frames is about 0.08 s of game time.
void Settle(Engine& engine, int frames = 5) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
}

// Returns null when the scene has no such component, which every caller checks. The walk visits
// all components and keeps the first match; dynamic_cast also accepts classes derived from T.
template <class T>
T* First(Engine& engine) {
    T* found = nullptr;
    engine.ActiveScene().ForEachComponent([&](Component& c) {
        if (!found) found = dynamic_cast<T*>(&c);
    });
    return found;
}

// Collects first and lets the caller act afterwards, so claiming a reward does not change the
// scene in the middle of the walk. The pointers still belong to the scene.
template <class T>
std::vector<T*> All(Engine& engine) {
    std::vector<T*> found;
    engine.ActiveScene().ForEachComponent([&](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) found.push_back(t);
    });
    return found;
}

// One run and, for a player who watches them, its result screen's advertisement bonus; true
// when the run was won.
bool PlayRun(Engine& engine, std::uint64_t seed, const PlayerProfile& profile) {
    const AutoPlayResult r = RunClassicAutoplay(engine, seed, 900, profile.TimingErrorMs);
    if (profile.WatchesAds) {
        // The run may have ended on either result screen. First returns null for the one that is
        // not there, so both can be asked without knowing the result.
        if (auto* fail = First<Fail>(engine)) fail->ShowAdGetMultiple();
        if (auto* succeed = First<Succeed>(engine)) succeed->ShowAdGetMultiple();
    }
    Settle(engine);
    return r.Result == "Succeed";
}

// Takes a copy, so the caller's order survives the sort. With an even count the upper of the two
// middle values is returned: 10, 20, 30, 40 gives 30. An empty list gives 0, which the table
// prints like a real zero.
float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The god-slaying scenes a day's god runs go through, and what the table calls them.
constexpr const char* kGodScenes[] = {"GodGame", "GodGameExam", "GodGameChildren"};
// Must equal the number of names above. The index is also the position in GodsBeaten and in the
// table's three columns, so reordering the scenes would mislabel the output, and index 0 has to
// remain the standard list.
constexpr int kGodSceneCount = 3;

struct GodDay {
    int kills[kGodSceneCount] = {};  // best run of the day in each scene
    int gods[kGodSceneCount] = {};   // gods in each list
    std::vector<float> lostSeconds;  // every lost run of the day
};

// Each god scene's runs; their lottery chances go into the bag the start scene spends.
GodDay PlayGodRuns(Engine& engine, std::uint64_t seed, const PlayerProfile& profile) {
    GodDay day;
    // Each run gets its own seed offset: scene 2, run 1 uses seed + 21. This holds for up to ten
    // runs a scene, and since the caller spaces days 100 apart, one day's seeds do not reach the
    // next day's.
    for (int s = 0; s < kGodSceneCount; ++s)
        for (int run = 0; run < profile.GodRunsEach; ++run) {
            const GodAutoPlayResult r = RunGodAutoplay(engine, kGodScenes[s], seed + static_cast<std::uint64_t>(s * 10 + run),
                                                       1200, profile.TimingErrorMs);
            day.kills[s] = std::max(day.kills[s], r.Kills);
            day.gods[s] = r.Gods;
            // Every result other than "Won" counts as lost, including a run that ended without a
            // decision.
            if (r.Result != "Won") day.lostSeconds.push_back(r.Seconds);
        }
    return day;
}

// Ids start at 1 and entry 0 is skipped, so GWB needs GWBTotal + 1 entries. Without a bag the sum
// is 0.
int BagStars(const GodWeaponBagManager* bag) {
    int stars = 0;
    if (bag)
        for (int id = 1; id <= bag->GWBTotal; ++id) stars += bag->GWB[static_cast<size_t>(id)].Star;
    return stars;
}

// The box screen: open what is ready, watch advertisements for what waits, open again.
int TendBoxes(Engine& engine, int ads) {
    if (!engine.LoadSceneNow("GodWeapon")) return 0;
    Settle(engine, 2);
    int opened = 0;
    // Used twice, before and after the advertisements, and looks its managers up anew each time
    // because frames have run in between.
    auto openReady = [&] {
        BoxManager* bm = SceneLookup<BoxManager>("BoxManager");
        if (!bm) return;
        for (int slot = 1; slot <= bm->TotalOB; ++slot) {
            // An Id of 0 marks an empty slot.
            if (bm->OB[slot].Id == 0 || bm->Opened(slot)) continue;
            const ExpManager* em = SceneLookup<ExpManager>("ExpManager");
            const VIPManager* vip = SceneLookup<VIPManager>("VIPManager");
            // The full wait depends on the box type, the player's level and the VIP level; a
            // manager missing from the scene counts as level 0.
            const TimeSpan wait = BoxManager::TotalOpenTime(bm->TypeOf(slot).OpenTime, em ? em->Level : 0,
                                                            vip ? vip->VIPLevel : 0);
            // The time left takes in both the clock and the advertisements already watched for
            // this box, which is why a second pass can open boxes that the first had to leave.
            const TimeSpan left = BoxManager::LeftTime(bm->OB[slot].StartTime, Time::Now(), wait, bm->OB[slot].Ads);
            if (left.TotalSecondsInt() > 0) continue;
            bm->DoOpenBox(slot);
            ++opened;
        }
    };
    // Opening the finished boxes first leaves the advertisements for those that still have to
    // wait.
    openReady();
    // The advertisement panel opens from the weapon screen's button, as a player opens it.
    if (auto* screen = First<GodWeaponScene>(engine)) screen->OpenUpgrade();
    Settle(engine, 2);
    for (int i = 0; i < ads; ++i) {
        // The control is searched for again on every turn, since the frames run after an
        // advertisement may have changed the scene. If there is none, the turn only runs frames.
        if (auto* control = First<BoxControl>(engine)) control->WatchAd();
        Settle(engine);
    }
    openReady();
    return opened;
}

// The start scene: every lottery chance, every star the fragments buy, every claimable reward.
void SpendOnProgress(Engine& engine) {
    if (!engine.LoadSceneNow("StartGameScene")) return;
    Settle(engine, 2);
    // The screen is opened through its button, and the frames that follow let it appear before the
    // lottery component is searched for.
    if (GameObject* lotteryButton = engine.ActiveScene().FindPath("Canvas/Menu/Progress/Lottery"))
        if (auto* b = lotteryButton->GetComponent<Button>()) b->Click();
    Settle(engine, 2);
    GodWeaponBagManager* bag = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager");
    if (auto* lottery = First<GodWeaponLottery>(engine); lottery && bag) {
        lottery->RevealSeconds = 0;  // the simulated player draws on without watching each reveal
        while (bag->LotteryChances > 0) {
            // If a draw leaves the number of chances unchanged the loop stops, because repeating
            // it would never end. With 23 chances, and one spent for each draw, the calls are 10,
            // 10, 1, 1, 1.
            const int before = bag->LotteryChances;
            // Hundreds of chances a day are drawn with the screen's draw-ten button, the rest one by one.
            lottery->DoLottery(before >= 10 ? 10 : 1);
            if (bag->LotteryChances == before) break;
        }
    }
    // Upgrade does the work inside the loop condition: each weapon is raised until the call
    // returns false, so the empty body is intended. Lower ids come first.
    if (bag)
        for (int id = 1; id <= bag->GWBTotal; ++id)
            while (bag->Upgrade(id)) {
            }
    if (GameObject* rewards = engine.ActiveScene().FindPath("Canvas/Menu/Progress/LevelReward"))
        if (auto* b = rewards->GetComponent<Button>()) b->Click();
    Settle(engine, 2);
    // Every entry is asked, with no test here of whether it can be claimed; that decision is left
    // to DoGain.
    for (LevelRewardModel* entry : All<LevelRewardModel>(engine)) entry->DoGain();
    Settle(engine, 2);
}

// The lifelong endless score as saved: its scientific text and its digit count.
void SavedEndlessScore(SimulatedDay& row) {
    // The dash stays in place when no saved score is found, and EndlessHigher reads it as zero.
    row.EndlessScore = "-";
    SaveDocument doc = SaveStore::Current().Open("UltimateData");
    for (const auto& child : doc.Children("UltimateData")) {
        MyNumber score(child.attribute("Score").as_string());
        if (score.Value.empty()) continue;
        // The digit count is taken before Check runs on the same object, so it describes the score
        // exactly as it was saved.
        row.EndlessDigits = score.Value.size();
        score.Check(3);
        row.EndlessScore = score.ScientificText();
        return;
    }
}

// Achievement keys reached on this device.
int SavedAchievements() {
    SaveDocument doc = SaveStore::Current().Open("Achievement");
    int reached = 0;
    for (const auto& child : doc.Children("Achievement")) {
        // Counts the attributes whose value is exactly "1", and only on the first child: the break
        // below ends the loop after it.
        for (const auto& a : child.attributes())
            if (std::string(a.value()) == "1") ++reached;
        break;
    }
    return reached;
}

// What the economy did over the simulation.
struct EconomyTally {
    std::int64_t spent = 0;        // clovers paid in the shop
    int giftsClaimed = 0;
    int claimedTooSoon = 0;        // a gift granted again inside its cooldown: must stay 0
    int mostLevels = 0;            // the largest level rise from one claim
    // Keyed by reward id, with the date of its latest claim.
    std::map<int, DateTime> lastClaim;
};

// Read afresh before and after each claim, so the difference is the number of levels that claim
// gave.
int CurrentLevel() {
    const ExpManager* em = SceneLookup<ExpManager>("ExpManager");
    return em ? em->Level : 0;
}

// The start scene's economy: the day's gift cards (through their advertisements where they have
// one and the player watches them), one of each shop item the clovers cover, and the launch code
// on the first day.
void TendEconomy(Engine& engine, int day, bool watchesAds, EconomyTally& tally) {
    if (!engine.LoadSceneNow("StartGameScene")) return;
    Settle(engine, 2);
    if (auto* dr = SceneLookup<DailyReward>("DailyReward")) {
        // The first call opens the gift panel so that its cards can be found, and the matching
        // call after the loop closes it again.
        dr->Switch();
        Settle(engine, 2);
        for (RewardModel* card : All<RewardModel>(engine)) {
            // The tests run left to right, so the button is touched only when the list has a first
            // entry and that entry is not null. A card whose button cannot be pressed is passed
            // over, as a player would have to.
            if (card->B.empty() || !card->B[0] || !card->B[0]->interactable) continue;
            const int levelBefore = CurrentLevel();
            // A card with an advertisement is still tried through Get when the player watches
            // none.
            if (card->CanAds != 0 && watchesAds)
                card->AdsGet();
            else
                card->Get();
            Settle(engine);
            // Measured after Settle, because a reward that comes through an advertisement arrives
            // only once frames have run.
            tally.mostLevels = std::max(tally.mostLevels, CurrentLevel() - levelBefore);
            // Pressing the button does not prove that anything was granted; only a card that says
            // so enters the tally.
            if (!card->GetThisTime) continue;
            ++tally.giftsClaimed;
            // With six classic runs a day, claims fall at 15:00, but on day 7 the clock is set
            // back to 12:00. A gift taken at 15:00 on day 6 is then 21 hours old, so granting it
            // again under a 24-hour cooldown would be counted as too soon.
            const DateTime now = Time::Now();
            if (auto last = tally.lastClaim.find(card->RewardId);
                last != tally.lastClaim.end() && now - last->second < card->OpenTime)
                ++tally.claimedTooSoon;
            tally.lastClaim[card->RewardId] = now;
        }
        dr->Switch();
        Settle(engine, 2);
    }
    if (GameObject* button = engine.ActiveScene().FindPath("Canvas/Economy/Shop"))
        if (auto* b = button->GetComponent<Button>()) b->Click();
    Settle(engine, 2);
    FortuneManager* fm = SceneLookup<FortuneManager>("FortuneManager");
    if (auto* shop = First<ShopManager>(engine); shop && fm)
        for (int id = 1; id <= shop->ShopTotal; ++id) {
            // Read again for each item, so every purchase is weighed against what the earlier ones
            // left. With 100 clovers and costs of 60, 50 and 30, the first and third are bought
            // and the second is skipped.
            const int before = fm->Fortune;
            if (before < shop->S[id].Cost) continue;
            const int levelBefore = CurrentLevel();
            shop->Buy(id);
            tally.mostLevels = std::max(tally.mostLevels, CurrentLevel() - levelBefore);
            // Counts the actual change in clovers, so a purchase the shop turns down adds nothing.
            tally.spent += before - fm->Fortune;
        }
    if (day == 1) {
        if (GameObject* button = engine.ActiveScene().FindPath("Canvas/Economy/Code"))
            if (auto* b = button->GetComponent<Button>()) b->Click();
        Settle(engine, 2);
        // The text field is checked along with the panel, since the code has to be written into it
        // before CheckCode is called.
        if (auto* panel = First<GainCode>(engine); panel && panel->T) {
            panel->T->text = "FORKWAY2026";
            const int levelBefore = CurrentLevel();
            panel->CheckCode();
            tally.mostLevels = std::max(tally.mostLevels, CurrentLevel() - levelBefore);
        }
        Settle(engine, 2);
    }
}

// Reads the save document instead of a manager. If several children hold a readable level the last
// one wins; with none the result is 0.
int SavedVipLevel() {
    SaveDocument doc = SaveStore::Current().Open("VIPData");
    int level = 0;
    for (const auto& child : doc.Children("VIPData"))
        if (auto t = NumberText::TryParseInt(child.attribute("Level").as_string())) level = *t;
    return level;
}

// The progression managers of the loaded start scene into a table row.
void ReadProgress(SimulatedDay& row, int& starsTotal, int& decorationsTotal) {
    // Expects the start scene to be loaded. A missing manager yields zeros in the row instead of
    // an error, so a row of zeros can also mean that the scene failed to load.
    const ExpManager* em = SceneLookup<ExpManager>("ExpManager");
    const GodWeaponManager* gwm = SceneLookup<GodWeaponManager>("GodWeaponManager");
    const DecorationManager* dm = SceneLookup<DecorationManager>("DecorationManager");
    const GodWeaponBagManager* bag = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager");
    const FortuneManager* fm = SceneLookup<FortuneManager>("FortuneManager");
    decorationsTotal = 0;
    row.Decorations = 0;
    // Both indexes start at 1, leaving row and column 0 out. The total counts decorations that
    // exist, the row only those that are unlocked.
    if (dm)
        for (int t = 1; t < DecorationManager::kTypes; ++t)
            for (int id = 1; id < DecorationManager::kIds; ++id)
                if (dm->D[t][id].Exists) {
                    ++decorationsTotal;
                    if (dm->D[t][id].Unlock) ++row.Decorations;
                }
    // The most stars possible: ten weapons with a LevelMax of 5 would make 50. Without a bag the
    // total from an earlier day is kept.
    if (bag) starsTotal = bag->GWBTotal * bag->LevelMax;
    row.Level = em ? em->Level : 0;
    row.Exp = em ? em->CurExp : 0;
    row.BagStars = BagStars(bag);
    row.WeaponPower = gwm ? gwm->Power() : 0;
    row.Clovers = fm ? fm->Fortune : 0;
}

// "+2 levels, +3 stars" style summary of what a day added; "-" for nothing.
std::string GainedSince(const SimulatedDay& before, const SimulatedDay& now) {
    std::string gained;
    auto add = [&](int delta, const char* what) {
        // Only increases are listed, so a value that fell does not show up in the text.
        if (delta <= 0) return;
        gained += (gained.empty() ? "+" : ", +") + NumberText::Int(delta) + " " + what;
    };
    add(now.Level - before.Level, "levels");
    add(now.BagStars - before.BagStars, "stars");
    add(now.Decorations - before.Decorations, "decorations");
    int gods = 0;
    // Adding up the scenes hides nothing, because RunSimulation never lets a scene's best drop
    // below the day before.
    for (int g = 0; g < kGodSceneCount; ++g) gods += now.GodsBeaten[g] - before.GodsBeaten[g];
    add(gods, "gods");
    add(now.Achievements - before.Achievements, "achievements");
    return gained.empty() ? "-" : gained;
}

// A lifelong endless score compared as the whole number it is: more digits, or the same digits
// and a larger mantissa.
bool EndlessHigher(const SimulatedDay& a, const SimulatedDay& b) {
    // The digit count decides first: a score of 101 digits beats one of 100 whatever their leading
    // figures are.
    if (a.EndlessDigits != b.EndlessDigits) return a.EndlessDigits > b.EndlessDigits;
    // The dash has to become "0", because std::stod throws on text without a number. Equal scores
    // return false, so an unchanged score is reported as not higher.
    return std::stod(a.EndlessScore == "-" ? "0" : a.EndlessScore) > std::stod(b.EndlessScore == "-" ? "0" : b.EndlessScore);
}

}  // namespace

// An unknown name gives nullopt, and the caller has to deal with it. The values are matched by
// position, so reordering the fields of PlayerProfile would change what these numbers mean.
std::optional<PlayerProfile> ProfileNamed(const std::string& name) {
    if (name == "new") return PlayerProfile{"new", 90, false, 6, 1, 3, 0};
    if (name == "keen") return PlayerProfile{"keen", 50, true, 7, 2, 3, 2};
    return std::nullopt;
}

SimulationReport RunSimulation(Engine& engine, const SimulationPlan& plan, std::ostream& out) {
    const PlayerProfile& profile = plan.profile;
    // Installed before the first scene is loaded, so that every save of the simulation goes
    // through it.
    SaveStore::Current().UseFiles(std::make_shared<UnsyncedFiles>());
    auto ads = std::make_shared<WatchedAdService>();
    Services::SetAds(ads);
    // A fixed starting date makes the same plan and seed see the same dates on whatever day it is
    // run.
    auto clock = std::make_shared<ManualClock>(*DateTime::FromFields(2027, 1, 4, 9, 0, 0));
    engine.SetDateClock(clock);

    out << "simulation: profile " << profile.Name << ", " << plan.days << " days, seed " << plan.seed << ", tap error "
        << NumberText::Fixed(profile.TimingErrorMs, 0) << " ms, " << profile.ClassicRuns << " classic runs, "
        << profile.GodRunsEach << " run of each god-slaying scene and " << profile.EndlessRuns << " endless runs a day, "
        << (profile.WatchesAds ? "every advertisement watched" : "no advertisement watched") << "\n";
    out << "day | classic won | level | exp | VIP | decorations | bag stars | weapon power | gods beaten: standard, Exam, Children"
           " | lost god run median s | endless median s | endless score | its digits | clovers | achievements | gained\n";
    SimulationReport report;
    EconomyTally economy;
    int starsTotal = 0, decorationsTotal = 0, standardGods = 0;
    // What a new player starts with, so the first day's gains are counted from there.
    SimulatedDay previous;
    // If the scene does not load, previous stays at its defaults and the first day's gains are
    // counted from those.
    if (engine.LoadSceneNow("StartGameScene")) {
        Settle(engine, 2);
        ReadProgress(previous, starsTotal, decorationsTotal);
        previous.Achievements = SavedAchievements();
    }
    for (int day = 1; day <= plan.days; ++day) {
        SimulatedDay row;
        row.Day = day;
        // Set from the starting date and not advanced from the evening before, so the hours added
        // by runs and the weekly setback do not pile up: day 3 begins on 6 January at 9:00 in any
        // case.
        clock->Set(DateTime::FromFields(2027, 1, 4, 9, 0, 0)->AddDays(day - 1));
        for (int run = 0; run < profile.ClassicRuns; ++run) {
            // Seeds continue from day to day: with six runs day 1 uses offsets 6 to 11 and day 2
            // uses 12 to 17. God runs start at 50000 and endless runs at 70000, so within a few
            // months of days the three kinds do not share a seed.
            const std::uint64_t seed = plan.seed * 100000 + static_cast<std::uint64_t>(day * profile.ClassicRuns + run);
            if (PlayRun(engine, seed, profile)) ++row.ClassicWon;
            // Each classic run takes an hour of the date clock, which is also what lets boxes and
            // gift cooldowns progress during the day.
            clock->Advance(TimeSpan::FromHours(1));
        }
        const GodDay gods = PlayGodRuns(engine, plan.seed * 100000 + 50000 + static_cast<std::uint64_t>(day * 100), profile);
        std::vector<float> endless;
        for (int run = 0; run < profile.EndlessRuns; ++run) {
            const std::uint64_t seed = plan.seed * 100000 + 70000 + static_cast<std::uint64_t>(day * profile.EndlessRuns + run);
            const EndlessRunResult r = RunEndlessAutoplay(engine, seed, 1800, profile.TimingErrorMs);
            endless.push_back(r.Seconds);
            if (r.Taps == 0) ++row.EndlessRunsWithoutTap;
        }
        // This loads another scene; the economy step after it returns to the start scene, where
        // ReadProgress needs to be.
        TendBoxes(engine, profile.WatchesAds ? profile.BoxAds : 0);
        // Once a week the player sets the device's clock back a few hours before the gifts.
        if (day % 7 == 0) clock->Advance(-TimeSpan::FromHours(3));
        TendEconomy(engine, day, profile.WatchesAds, economy);
        if (plan.spendOnProgress) SpendOnProgress(engine);

        ReadProgress(row, starsTotal, decorationsTotal);
        // Keeps the last known list length on a day without runs in the standard scene, since the
        // milestone below compares against it.
        if (gods.gods[0] > 0) standardGods = gods.gods[0];
        // The best so far, not the day's own result: after 4 gods yesterday and 2 today the row
        // still says 4.
        for (int g = 0; g < kGodSceneCount; ++g) row.GodsBeaten[g] = std::max(previous.GodsBeaten[g], gods.kills[g]);
        row.LostGodRunMedianSeconds = Median(gods.lostSeconds);
        row.EndlessMedianSeconds = Median(endless);
        SavedEndlessScore(row);
        row.Achievements = SavedAchievements();
        // Comes after every field it compares has been filled in, and before previous is replaced
        // by this row.
        row.Gained = GainedSince(previous, row);

        // The order of the columns must follow the heading printed above the loop.
        out << day << " | " << row.ClassicWon << "/" << profile.ClassicRuns << " | " << row.Level << " | "
            << NumberText::General(row.Exp) << " | " << SavedVipLevel() << " | " << row.Decorations << " | " << row.BagStars
            << " | " << NumberText::Fixed(row.WeaponPower, 0) << " | " << row.GodsBeaten[0] << ", " << row.GodsBeaten[1]
            << ", " << row.GodsBeaten[2] << " | " << NumberText::Fixed(row.LostGodRunMedianSeconds, 0) << " | "
            << NumberText::Fixed(row.EndlessMedianSeconds, 0) << " | " << row.EndlessScore << " | "
            << NumberText::Int(static_cast<std::int64_t>(row.EndlessDigits)) << " | " << row.Clovers << " | "
            << row.Achievements << " | " << row.Gained << "\n";
        report.Days.push_back(row);
        previous = row;
    }
    report.MostLevelsFromOneClaim = economy.mostLevels;
    report.ClaimedTooSoon = economy.claimedTooSoon;
    report.GiftsClaimed = economy.giftsClaimed;
    report.CloversSpent = economy.spent;

    // The milestones the balance notes set goals for.
    auto firstDay = [&](auto reached) -> std::string {
        // Days are stored in order, so the first match is the earliest day; a dash means the goal
        // was not reached. In the calls below, the tests for totals above 0 keep an unknown total
        // from looking fulfilled on day 1.
        for (const SimulatedDay& d : report.Days)
            if (reached(d)) return NumberText::Int(d.Day);
        return "-";
    };
    out << "level cap (" << ExpManager::MaxLevel << ") on day " << firstDay([](const SimulatedDay& d) { return d.Level >= ExpManager::MaxLevel; })
        << "; all " << starsTotal << " bag stars on day " << firstDay([&](const SimulatedDay& d) { return starsTotal > 0 && d.BagStars >= starsTotal; })
        << "; all " << decorationsTotal << " decorations on day "
        << firstDay([&](const SimulatedDay& d) { return decorationsTotal > 0 && d.Decorations >= decorationsTotal; })
        << "; the standard list's last god first falls on day "
        << firstDay([&](const SimulatedDay& d) { return standardGods > 0 && d.GodsBeaten[0] >= standardGods; }) << "\n";
    std::string idle, weekly;
    for (const SimulatedDay& d : report.Days) {
        if (d.Gained == "-") idle += " " + NumberText::Int(d.Day);
        // Day 14 is the first with a day one week earlier to compare with. Days[0] holds day 1, so
        // index 14 - 8 = 6 is day 7.
        if (d.Day % 7 == 0 && d.Day > 7) {
            const bool higher = EndlessHigher(d, report.Days[static_cast<std::size_t>(d.Day - 8)]);
            weekly += " " + NumberText::Int(d.Day) + (higher ? " higher" : " NOT higher");
        }
    }
    out << "days without a gain:" << (idle.empty() ? " none" : idle) << "\n";
    out << "endless score against a week before:" << (weekly.empty() ? " -" : weekly) << "\n";
    out << "most levels from one claim: " << economy.mostLevels << "\n";
    out << "gifts granted again inside their cooldown: " << economy.claimedTooSoon << "\n";
    // Removes the simulated advertisements and restores the syncing file operations, so later
    // saves in this process wait for the disk again.
    Services::SetAds(nullptr);
    SaveStore::Current().UseFiles(std::make_shared<PosixFileOps>());
    return report;
}

}  // namespace fw
