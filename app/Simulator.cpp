#include "app/Simulator.h"

#include <map>
#include <memory>
#include <ostream>

#include "classic_run/AutoPlayer.h"
#include "classic_run/Fail.h"
#include "classic_run/Succeed.h"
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
    void Show(const std::string& unit, AdShowListener* listener) override {
        ++watched;
        AdListenerRef<AdShowListener> ref(listener);
        MainQueue().Post([ref, unit] {
            if (auto* l = ref.Get()) l->OnShowComplete(unit, AdCompletionState::Completed);
        });
    }
    void SetBannerPosition(BannerPosition) override {}
    void LoadBanner(const std::string&, AdBannerListener*) override {}
    void ShowBanner(const std::string&, AdBannerListener*) override {}
    void HideBanner() override {}
    int watched = 0;

private:
    bool initialized_ = false;
    static MainThreadQueue& MainQueue() { return Engine::Current().Queue(); }
};

constexpr float kFrame = 1.f / 60.f;

void Settle(Engine& engine, int frames = 5) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
}

template <class T>
T* First(Engine& engine) {
    T* found = nullptr;
    engine.ActiveScene().ForEachComponent([&](Component& c) {
        if (!found) found = dynamic_cast<T*>(&c);
    });
    return found;
}

template <class T>
std::vector<T*> All(Engine& engine) {
    std::vector<T*> found;
    engine.ActiveScene().ForEachComponent([&](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) found.push_back(t);
    });
    return found;
}

// One run and its result screen's advertisement bonus; true when the run was won.
bool PlayRun(Engine& engine, std::uint64_t seed) {
    const AutoPlayResult r = RunClassicAutoplay(engine, seed, 600);
    if (auto* fail = First<Fail>(engine)) fail->ShowAdGetMultiple();
    if (auto* succeed = First<Succeed>(engine)) succeed->ShowAdGetMultiple();
    Settle(engine);
    return r.Result == "Succeed";
}

// The god-slaying scenes a day's god runs go through, and what the table calls them.
constexpr const char* kGodScenes[] = {"GodGame", "GodGameExam", "GodGameChildren"};
constexpr int kGodSceneCount = 3;

struct GodDay {
    int kills[kGodSceneCount] = {};  // best run of the day in each scene
    float seconds[kGodSceneCount] = {};
};

// Each god scene's runs; their lottery chances go into the bag the start scene spends.
GodDay PlayGodRuns(Engine& engine, std::uint64_t seed, int runsEach) {
    GodDay day;
    for (int s = 0; s < kGodSceneCount; ++s)
        for (int run = 0; run < runsEach; ++run) {
            const GodAutoPlayResult r = RunGodAutoplay(engine, kGodScenes[s], seed + static_cast<std::uint64_t>(s * 10 + run), 1200);
            if (r.Kills >= day.kills[s]) {
                day.kills[s] = r.Kills;
                day.seconds[s] = r.Seconds;
            }
        }
    return day;
}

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
    auto openReady = [&] {
        BoxManager* bm = SceneLookup<BoxManager>("BoxManager");
        if (!bm) return;
        for (int slot = 1; slot <= bm->TotalOB; ++slot) {
            if (bm->OB[slot].Id == 0 || bm->Opened(slot)) continue;
            const ExpManager* em = SceneLookup<ExpManager>("ExpManager");
            const VIPManager* vip = SceneLookup<VIPManager>("VIPManager");
            const TimeSpan wait = BoxManager::TotalOpenTime(bm->TypeOf(slot).OpenTime, em ? em->Level : 0,
                                                            vip ? vip->VIPLevel : 0);
            const TimeSpan left = BoxManager::LeftTime(bm->OB[slot].StartTime, Time::Now(), wait, bm->OB[slot].Ads);
            if (left.TotalSecondsInt() > 0) continue;
            bm->DoOpenBox(slot);
            ++opened;
        }
    };
    openReady();
    // The advertisement panel opens from the weapon screen's button, as a player opens it.
    if (auto* screen = First<GodWeaponScene>(engine)) screen->OpenUpgrade();
    Settle(engine, 2);
    for (int i = 0; i < ads; ++i) {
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
    if (GameObject* lotteryButton = engine.ActiveScene().FindPath("Canvas/Menu/Progress/Lottery"))
        if (auto* b = lotteryButton->GetComponent<Button>()) b->Click();
    Settle(engine, 2);
    GodWeaponBagManager* bag = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager");
    if (auto* lottery = First<GodWeaponLottery>(engine); lottery && bag) {
        lottery->RevealSeconds = 0;  // the simulated player draws on without watching each reveal
        while (bag->LotteryChances > 0) {
            const int before = bag->LotteryChances;
            lottery->DoLottery(1);
            if (bag->LotteryChances == before) break;
        }
    }
    if (bag)
        for (int id = 1; id <= bag->GWBTotal; ++id)
            while (bag->Upgrade(id)) {
            }
    if (GameObject* rewards = engine.ActiveScene().FindPath("Canvas/Menu/Progress/LevelReward"))
        if (auto* b = rewards->GetComponent<Button>()) b->Click();
    Settle(engine, 2);
    for (LevelRewardModel* entry : All<LevelRewardModel>(engine)) entry->DoGain();
    Settle(engine, 2);
}

// The lifelong endless score as saved: its scientific text and its digit count.
std::string SavedEndlessScore() {
    SaveDocument doc = SaveStore::Current().Open("UltimateData");
    for (const auto& child : doc.Children("UltimateData")) {
        MyNumber score(child.attribute("Score").as_string());
        if (score.Value.empty()) continue;
        const std::size_t digits = score.Value.size();
        score.Check(3);
        return score.ScientificText() + " | " + NumberText::Int(static_cast<std::int64_t>(digits));
    }
    return "- | -";
}

// What the economy did over the simulation.
struct EconomyTally {
    std::int64_t spent = 0;        // clovers paid in the shop
    int giftsClaimed = 0;
    int claimedTooSoon = 0;        // a gift granted again inside its cooldown: must stay 0
    std::map<int, DateTime> lastClaim;
};

// The start scene's economy: the day's gift cards (through their advertisements where they have
// one), one of each shop item the clovers cover, and the launch code on the first day.
void TendEconomy(Engine& engine, int day, EconomyTally& tally) {
    if (!engine.LoadSceneNow("StartGameScene")) return;
    Settle(engine, 2);
    if (auto* dr = SceneLookup<DailyReward>("DailyReward")) {
        dr->Switch();
        Settle(engine, 2);
        for (RewardModel* card : All<RewardModel>(engine)) {
            if (card->B.empty() || !card->B[0] || !card->B[0]->interactable) continue;
            if (card->CanAds != 0)
                card->AdsGet();
            else
                card->Get();
            Settle(engine);
            if (!card->GetThisTime) continue;
            ++tally.giftsClaimed;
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
            const int before = fm->Fortune;
            if (before < shop->S[id].Cost) continue;
            shop->Buy(id);
            tally.spent += before - fm->Fortune;
        }
    if (day == 1) {
        if (GameObject* button = engine.ActiveScene().FindPath("Canvas/Economy/Code"))
            if (auto* b = button->GetComponent<Button>()) b->Click();
        Settle(engine, 2);
        if (auto* panel = First<GainCode>(engine); panel && panel->T) {
            panel->T->text = "FORKWAY2026";
            panel->CheckCode();
        }
        Settle(engine, 2);
    }
}

std::int64_t SavedCloversGained() {
    SaveDocument doc = SaveStore::Current().Open("FortuneData");
    std::int64_t total = 0;
    for (const auto& child : doc.Children("FortuneData"))
        if (std::string(child.name()) == "Total")
            if (auto t = NumberText::TryParseInt64(child.attribute("Amount").as_string())) total = *t;
    return total;
}

int SavedVipLevel() {
    SaveDocument doc = SaveStore::Current().Open("VIPData");
    int level = 0;
    for (const auto& child : doc.Children("VIPData"))
        if (auto t = NumberText::TryParseInt(child.attribute("Level").as_string())) level = *t;
    return level;
}

}  // namespace

int RunSimulation(Engine& engine, const SimulationPlan& plan, std::ostream& out) {
    auto ads = std::make_shared<WatchedAdService>();
    Services::SetAds(ads);
    auto clock = std::make_shared<ManualClock>(*DateTime::FromFields(2027, 1, 4, 9, 0, 0));
    engine.SetDateClock(clock);

    out << "simulation: " << plan.days << " days, " << plan.runsPerDay << " classic runs a day, " << plan.godRunsPerDay
        << " run of each god-slaying scene a day, " << plan.endlessRunsPerDay << " endless runs a day, " << plan.boxAdsPerDay
        << " box advertisements a day, every advertisement watched\n";
    out << "day | runs won | level | VIP | weapon power | weapon (stars) | decorations owned | boxes opened | ads watched"
           " | gods (kills, seconds): standard, Exam, Children | bag stars | endless score | its digits | endless mean s"
           " | clovers gained | clovers spent | gifts claimed\n";
    int boxesOpened = 0, endlessRuns = 0;
    float endlessSeconds = 0;
    EconomyTally economy;
    for (int day = 1; day <= plan.days; ++day) {
        clock->Set(DateTime::FromFields(2027, 1, 4, 9, 0, 0)->AddDays(day - 1));
        int wins = 0;
        for (int run = 0; run < plan.runsPerDay; ++run) {
            const std::uint64_t seed = plan.seed * 100000 + static_cast<std::uint64_t>(day * plan.runsPerDay + run);
            if (PlayRun(engine, seed)) ++wins;
            clock->Advance(TimeSpan::FromHours(1));
        }
        const GodDay gods = PlayGodRuns(engine, plan.seed * 100000 + 50000 + static_cast<std::uint64_t>(day * 100), plan.godRunsPerDay);
        for (int run = 0; run < plan.endlessRunsPerDay; ++run) {
            const std::uint64_t seed = plan.seed * 100000 + 50000 + static_cast<std::uint64_t>(day * plan.endlessRunsPerDay + run);
            const EndlessRunResult r = RunEndlessAutoplay(engine, seed, 1800);
            endlessSeconds += r.Seconds;
            ++endlessRuns;
        }
        boxesOpened += TendBoxes(engine, plan.boxAdsPerDay);
        // Once a week the player sets the device's clock back a few hours before the gifts.
        if (day % 7 == 0) clock->Advance(-TimeSpan::FromHours(3));
        TendEconomy(engine, day, economy);
        if (plan.spendOnProgress) SpendOnProgress(engine);

        const ExpManager* em = SceneLookup<ExpManager>("ExpManager");
        const GodWeaponManager* gwm = SceneLookup<GodWeaponManager>("GodWeaponManager");
        const DecorationManager* dm = SceneLookup<DecorationManager>("DecorationManager");
        int owned = 0;
        if (dm)
            for (int t = 1; t < DecorationManager::kTypes; ++t)
                for (int id = 1; id < DecorationManager::kIds; ++id)
                    if (dm->D[t][id].Exists && dm->D[t][id].Unlock) ++owned;
        out << day << " | " << wins << "/" << plan.runsPerDay << " | " << (em ? em->Level : 0) << " | " << SavedVipLevel()
            << " | " << (gwm ? NumberText::Fixed(gwm->Power(), 0) : std::string("-")) << " | "
            << (gwm ? gwm->GW.Name + " (" + NumberText::Int(gwm->GW.Star) + ")" : std::string("-")) << " | " << owned
            << " | " << boxesOpened << " | " << ads->watched << " |";
        for (int g = 0; g < kGodSceneCount; ++g)
            out << (g ? ", " : " ") << gods.kills[g] << " " << NumberText::Fixed(gods.seconds[g], 0) << "s";
        out << " | " << BagStars(SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")) << " | " << SavedEndlessScore()
            << " | " << NumberText::Fixed(endlessRuns ? endlessSeconds / static_cast<float>(endlessRuns) : 0.f, 1) << " | "
            << SavedCloversGained() << " | " << economy.spent << " | " << economy.giftsClaimed << "\n";
    }
    out << "gifts granted again inside their cooldown: " << economy.claimedTooSoon << "\n";
    Services::SetAds(nullptr);
    return 0;
}

}  // namespace fw
