// Every act that writes more than one document, killed at every step that changes the disk and
// started again: what was paid for is granted exactly once, never twice and never lost.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "economy/DailyReward.h"
#include "economy/GainCode.h"
#include "economy/RewardModel.h"
#include "economy/ShopManager.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Widgets.h"
#include "classic_run/GameControl.h"
#include "god_run/GodGameControl.h"
#include "platform/engine/Time.h"
#include "progression/CreateLevelReward.h"
#include "progression/GodWeaponLottery.h"
#include "progression/LevelRewardModel.h"
#include "progression/GodWeaponManager.h"
#include "tests/economy/EconomyFixture.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// One player's data folder that outlives the game processes run on it.
class Player {
  public:
    // A game started on the folder: the last one's files, and its store opens (and completes
    // what a kill interrupted) when the managers are made.
    test::TestEngine& Start(std::shared_ptr<FileOps> files = nullptr) {
        // The old game must be gone before the new one is made. Plain assignment would build the
        // new engine first, and the two would overlap while SaveStore::Current and the scene
        // lookups are reached without naming an engine.
        game.reset();
        game = std::make_unique<test::TestEngine>();
        // A player without prepared saves has no folder yet, and the game then starts from
        // nothing.
        if (fs::exists(kept.Path() + "/Data"))
            fs::copy(kept.Path() + "/Data", game->data.Path() + "/Data",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Installed after the copy and before the managers, so the copy is not counted as disk
        // steps but everything the managers write while starting is.
        if (files) SaveStore::Current().UseFiles(std::move(files));
        game->Spawn(test::kManagersXml);
        game->Step();
        return *game;
    }
    // The game is gone (killed or quit): its folder is what it left on disk.
    void Stop() {
        // Cleared first, so that a file the game deleted does not survive from the earlier copy
        // and come back at the next start.
        fs::remove_all(kept.Path() + "/Data");
        fs::copy(game->data.Path() + "/Data", kept.Path() + "/Data", fs::copy_options::recursive);
    }
    // Goes to the kept folder, so only the next Start sees it; a running game works on its own
    // copy.
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories(kept.Path() + "/Data");
        std::ofstream(kept.Path() + "/Data/" + name + ".xml", std::ios::binary) << text;
    }

    // Null before the first Start. The reference Start returns is valid until the next Start.
    std::unique_ptr<test::TestEngine> game;

  private:
    // Separate from each game's own temporary folder, which goes away with its engine.
    test::TempDir kept;
};

template <class T>
T* Get(const char* name) {
    return SceneLookup<T>(name);
}

// The two halves of one act as a restarted game reads them.
struct Halves {
    // The rule for each act is that these agree: paid with 1, or not paid with 0. Paid with 0 is a
    // loss, not paid with 1 is a gift for nothing, and 2 is a double grant.
    bool paid = false;     // the code used, the clovers taken, the claim recorded, ...
    int granted = 0;       // how many times what it buys arrived
};

// One scenario as plain functions, so the same kill loop can run them all. prepare, before and run
// may be null; read is required.
struct Act {
    const char* name;
    std::function<void(Player&)> prepare;         // the saves before the game starts
    std::function<void(test::TestEngine&)> before;  // in the game, before the kill is armed
    std::function<void(test::TestEngine&)> run;     // none: the act happens as the game starts
    std::function<Halves(test::TestEngine&)> read;
};

// GoogleTest finds this by its name and argument type when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Act& act, std::ostream* out) {
    *out << act.name;
}

// The frame after creating the panel lets its components start before the code is typed. A failed
// ASSERT leaves only this helper, not the test that called it.
void Redeem(test::TestEngine& game, const std::string& code) {
    GameObject* canvas = game.ActiveScene().Find("Canvas");
    GameObject* panel = game.engine->Instantiate(Resources::LoadTemplate("Prefabs/CodeShow"), &canvas->transform());
    ASSERT_NE(panel, nullptr);
    game.Step();
    panel->transform().Find("Panel/Typed/Text")->gameObject().GetComponent<Text>()->text = code;
    panel->GetComponent<GainCode>()->CheckCode();
    game.Step();
}

// Loads the bag again first, so the number is the saved one and not what memory happens to hold.
int Chances() {
    GodWeaponBagManager* bag = Get<GodWeaponBagManager>("GodWeaponBagManager");
    bag->Load();
    return bag->LotteryChances;
}

// Fragments the bag's weapon starts with: enough for its first star whatever the shipped star
// table asks, so the star act does not depend on the balance.
constexpr int kFragments = 1500;

// Lists a single weapon, which the acts then find as GWB[1]. The star act looks for this same name
// among the equipped weapons.
std::string Bag(int chances) {
    return "<GodWeaponBag>\n  <GodWeapon Name=\"魂镰\" Intro=\"\" Star=\"0\" Amount=\"" + std::to_string(kFragments) +
           "\" Basic=\"4\"/>\n"
           "  <Lottery Chances=\"" + std::to_string(chances) + "\"/>\n  <TotalLotteryTimes Amount=\"0\"/>\n</GodWeaponBag>\n";
}

// In every entry the order is name, prepare, before, run, read. The read functions run in a
// restarted game, so they judge what reached the disk and what the restart completed from it.
const Act kActs[] = {
    {"a code and its reward",
     [](Player& p) {
         p.Write("CodeData", "<CodeData><Code Content=\"KILL\" Type=\"Fortune\" Value=\"5\" Used=\"0\"/></CodeData>");
     },
     nullptr,
     [](test::TestEngine& g) { Redeem(g, "KILL"); },
     [](test::TestEngine&) {
         SaveDocument codes = SaveStore::Current().Open("CodeData");
         const bool used = ReadText(codes.Root("CodeData").child("Code"), "Used") == "1";
         // The code is worth 5, so 5 clovers count as one grant and 10 would show up as two.
         return Halves{used, Get<FortuneManager>("FortuneManager")->Fortune / 5};
     }},
    {"a purchase, its item and its count",
     [](Player& p) {
         p.Write("FortuneData", "<FortuneData><Fortune Amount=\"100\"/><Total Amount=\"100\"/></FortuneData>");
         p.Write("GodWeaponBag", Bag(0));
     },
     nullptr,
     [](test::TestEngine& g) {
         auto* shop = g.Spawn(R"(<Object name="ShopShow"><ShopManager/></Object>)")->GetComponent<ShopManager>();
         // Buys the first lottery item wherever it stands and returns at once, so the act does not
         // depend on the shop's order.
         for (int i = 1; i <= shop->ShopTotal; ++i)
             if (shop->S[i].Type == "Lottery") return shop->Buy(i);
         ADD_FAILURE() << "no lottery item in the shop";
     },
     [](test::TestEngine& g) {
         auto* shop = g.Spawn(R"(<Object name="ShopShow"><ShopManager/></Object>)")->GetComponent<ShopManager>();
         // Compared with the 100 written by prepare, so the item's price does not matter.
         const bool paid = Get<FortuneManager>("FortuneManager")->Fortune < 100;
         EXPECT_EQ(shop->BuyTotal, paid ? 1 : 0) << "the count goes with the payment";
         return Halves{paid, Chances() > 0 ? 1 : 0};
     }},
    {"a gift and its claim",
     [](Player& p) { p.Write("GodWeaponBag", Bag(0)); },
     nullptr,
     [](test::TestEngine& g) {
         auto* dr = g.Spawn(R"(<Object name="DailyReward"><DailyReward/></Object>)")->GetComponent<DailyReward>();
         dr->Switch();
         g.Step(2);
         g.ActiveScene().Find("Gift4")->GetComponent<RewardModel>()->Get();
     },
     [](test::TestEngine& g) {
         auto* dr = g.Spawn(R"(<Object name="DailyReward"><DailyReward/></Object>)")->GetComponent<DailyReward>();
         // Every game starts at the same clock time and frames do not move it, so a claim made in
         // the killed game equals Now here. The gift is 3 chances, so 6 would read as two grants.
         return Halves{dr->StartTime[4] == g.clock->Now(), Chances() / 3};
     }},
    {"the chances spent and the fragments won",
     [](Player& p) { p.Write("GodWeaponBag", Bag(10)); },
     nullptr,
     [](test::TestEngine& g) {
         GameObject* panel = g.engine->Instantiate(Resources::LoadTemplate("Prefabs/LotteryShow"), nullptr);
         g.Step();
         // Spends all ten prepared chances in one act, so a completed draw leaves exactly zero.
         panel->GetComponent<GodWeaponLottery>()->DoLottery(10);
     },
     [](test::TestEngine&) {
         auto* bag = Get<GodWeaponBagManager>("GodWeaponBagManager");
         bag->Load();
         // Each draw brings one fragment, so the draw count and the fragments won must match
         // whether the act went through or not: both 0 or both 10.
         EXPECT_EQ(bag->TotalLotteryTimes, bag->GWB[1].Amount - kFragments);
         return Halves{bag->LotteryChances == 0, (bag->GWB[1].Amount - kFragments) / 10};
     }},
    {"a star and the weapon it equips",
     [](Player& p) { p.Write("GodWeaponBag", Bag(0)); },
     nullptr,
     [](test::TestEngine&) { Get<GodWeaponBagManager>("GodWeaponBagManager")->Upgrade(1); },
     [](test::TestEngine&) {
         // The star is in the bag's save and the equipped weapon belongs to another manager, so a
         // kill between the two writes would show as one without the other.
         auto* bag = Get<GodWeaponBagManager>("GodWeaponBagManager");
         bag->Load();
         const bool equipped = Get<GodWeaponManager>("GodWeaponManager")->GW.Name == "魂镰";
         return Halves{bag->GWB[1].Star == 1, equipped ? 1 : 0};
     }},
    {"a box opened into the weapon",
     nullptr,
     [](test::TestEngine& g) {
         // Done with ordinary files, before the dying ones are installed, so earning and ageing
         // the box adds no steps to the count.
         ASSERT_TRUE(Get<BoxManager>("BoxManager")->GainOpenBox(1));
         g.clock->Advance(TimeSpan::FromDays(400));  // every box type is ready by then
         g.Step();
     },
     [](test::TestEngine& g) {
         BoxManager* bm = Get<BoxManager>("BoxManager");
         bm->DoOpenBox(1);
         g.Step();
     },
     [](test::TestEngine&) {
         BoxManager* bm = Get<BoxManager>("BoxManager");
         const GodWeapon& gw = Get<GodWeaponManager>("GodWeaponManager")->GW;
         SaveDocument start = SaveStore::Current().OpenTable("Data/GodWeaponData");
         const pugi::xml_node weapon = start.Root("GodWeaponData").child("GodWeapon");
         // The upgrade may land on any of these values, so one difference from the starting table
         // is enough to show that it arrived.
         const bool upgraded = gw.Damage != weapon.attribute("Damage").as_float() ||
                               gw.Defense != weapon.attribute("Defense").as_float() ||
                               gw.MaxHealth != weapon.attribute("Health").as_float() ||
                               gw.ImmuneRate != weapon.attribute("ImmuneRate").as_float() ||
                               gw.DoubleRate != weapon.attribute("DoubleRate").as_float() ||
                               gw.DoubleAmount != weapon.attribute("DoubleAmount").as_float();
         // An Id of 0 marks an empty slot, meaning the box has been used up.
         return Halves{bm->OB[1].Id == 0, upgraded ? 1 : 0};
     }},
    {"a level reward and its decoration",
     [](Player& p) {
         // Level 5 is above the level 3 the reward asks for, so it can be claimed at once. Its
         // Type 2 and More 2 are the indices read back as D[2][2].
         p.Write("ExpData", "<ExpData><Current Level=\"5\" Exp=\"0\"/><LevelUp BasicExp=\"10\"/></ExpData>");
         p.Write("LevelReward", "<LevelReward><Reward Type=\"2\" More=\"2\" Level=\"3\" Used=\"0\"/></LevelReward>");
     },
     nullptr,
     [](test::TestEngine& g) {
         GameObject* list = g.Spawn(R"(<Object name="List"><RectTransform size="0,0"/><CreateLevelReward/></Object>)");
         g.Step();
         ASSERT_GT(list->transform().ChildCount(), 0);
         list->transform().GetChild(0)->gameObject().GetComponent<LevelRewardModel>()->DoGain();
     },
     [](test::TestEngine&) {
         SaveDocument rewards = SaveStore::Current().Open("LevelReward");
         const bool claimed = ReadText(rewards.Root("LevelReward").child("Reward"), "Used") == "1";
         return Halves{claimed, Get<DecorationManager>("DecorationManager")->D[2][2].Unlock ? 1 : 0};
     }},
    {"a god run's chances and experience",
     [](Player& p) {
         p.Write("GodWeaponBag", Bag(0));
         p.Write("ExpData", "<ExpData><Current Level=\"1\" Exp=\"0\"/><LevelUp BasicExp=\"1000\"/></ExpData>");
         std::string gods = "<GodData>";
         // Three gods with small values; the loop in run allows one kill for each.
         for (const char* name : {"甲", "乙", "丙"})
             gods += std::string("<God Name=\"") + name + "\" Intro=\"\" Health=\"10\" MinDamage=\"1\" MaxDamage=\"1\" Exp=\"10\" Kill=\"0\"/>";
         p.Write("GodData", gods + "</GodData>");
     },
     nullptr,
     [](test::TestEngine& g) {
         ASSERT_TRUE(g.Load("GodGame"));
         g.Step();
         Time::SetTimeScale(1);
         auto* battle = SceneLookup<GodGameControl>("Canvas");
         ASSERT_NE(battle, nullptr);
         for (int kill = 0; kill < 3 && battle->GameStatus; ++kill) {
             // Health is set directly and the frame lets the battle notice the death, so no real
             // fight is needed.
             battle->MyGod.Health = 0;
             g.Step();
         }
         EXPECT_FALSE(battle->GameStatus) << "the last god ends the run";
     },
     [](test::TestEngine&) {
         const bool experienced = Get<ExpManager>("ExpManager")->CurExp > 0;
         // The bag was prepared with 0 chances and the finished run gives exactly one, so a second
         // grant would make this side false.
         return Halves{Chances() == 1, experienced ? 1 : 0};
     }},
    {"a classic run's box, experience and statistics",
     [](Player& p) {
         // No BasicStat is written, so a single finished run must read as 1 in GameTimes. The
         // first level needs far more than nothing, so the experience gained shows in CurExp.
         p.Write("ExpData", "<ExpData><Current Level=\"1\" Exp=\"0\"/><LevelUp BasicExp=\"1000\"/></ExpData>");
     },
     nullptr,
     [](test::TestEngine& g) {
         ASSERT_TRUE(g.Load("ClassicGame"));
         g.Step();
         GameObject* game = g.ActiveScene().FindWithTag("GameController");
         ASSERT_NE(game, nullptr);
         auto* run = game->GetComponent<GameControl>();
         ASSERT_NE(run, nullptr);
         run->EndGame("Succeed");
         g.Step();
     },
     [](test::TestEngine&) {
         SaveDocument stat = SaveStore::Current().Open("BasicStat");
         const bool counted = ReadText(stat.Root("BasicStat").child("GameTimes"), "Value") == "1";
         BoxManager* bm = Get<BoxManager>("BoxManager");
         // The box may go to any slot, so all of them are searched, counting from 1.
         bool boxed = false;
         for (int i = 1; i <= bm->TotalOB; ++i) boxed = boxed || bm->OB[i].Id != 0;
         const bool experienced = Get<ExpManager>("ExpManager")->CurExp > 0;
         EXPECT_EQ(boxed, experienced) << "the box and the experience go together";
         return Halves{counted, boxed && experienced ? 1 : 0};
     }},
    {"a level capped into lottery chances",
     [](Player& p) {
         // The saved level is to be brought down to MaxLevel while the game loads. With no run
         // function, the kill has to be in place before the managers are made.
         p.Write("ExpData", "<ExpData><Current Level=\"120\" Exp=\"0\"/><LevelUp BasicExp=\"10\"/></ExpData>");
         p.Write("GodWeaponBag", Bag(0));
     },
     nullptr,
     nullptr,
     [](test::TestEngine&) {
         return Halves{Get<ExpManager>("ExpManager")->Level == ExpManager::MaxLevel, Chances() > 0 ? 1 : 0};
     }},
};

class KillTest : public ::testing::TestWithParam<Act> {};

// Repeats the act with the kill one disk step later each time, always on a new player, until a
// pass gets through without dying. An act with 12 steps is killed in passes 1 to 12 and completes
// in pass 13, which ends the test. No list of steps has to be kept when an act starts to write
// more.
TEST_P(KillTest, AKillAtEverySaveStepCompletesTheActOnceOrNotAtAll) {
    const Act& act = GetParam();
    for (int die = 1;; ++die) {
        SCOPED_TRACE(std::string(act.name) + ", killed at disk step " + std::to_string(die));
        Log::Capture quiet;
        Player player;
        if (act.prepare) act.prepare(player);
        // Shared with the store, so the test can still ask Died after the game that used it is
        // gone.
        auto files = std::make_shared<test::DyingFileOps>(die);
        if (act.run) {
            test::TestEngine& game = player.Start();
            if (act.before) act.before(game);
            // Put in place only now, so that step 1 is the first one of the act and not one of the
            // start or of before.
            SaveStore::Current().UseFiles(files);
            act.run(game);
        } else {
            // Here the start itself is the act, so the dying files go in before the managers do.
            player.Start(files);
        }
        player.Stop();

        // Started with ordinary files, so completing an interrupted change cannot be killed again.
        test::TestEngine& again = player.Start();
        const Halves after = act.read(again);
        EXPECT_EQ(after.granted, after.paid ? 1 : 0) << "paid " << after.paid;
        // The journal holds a change that is under way; one left behind after the restart would
        // mean the change was neither finished nor dropped.
        EXPECT_FALSE(fs::exists(again.data.Path() + "/Data/" + SaveStore::kJournalFile))
            << "the restart completed the change";
        // The kill step lay beyond the act's last one, so everything ran. Requiring paid here
        // keeps an act that did nothing from passing with 0 and 0 in every round.
        if (!files->Died()) {
            EXPECT_TRUE(after.paid) << "the act completes when nothing is killed";
            break;
        }
        // Ends the loop should an act use up its steps in every pass, which would otherwise run
        // forever.
        ASSERT_LT(die, 400) << "the act never finishes";
    }
}

INSTANTIATE_TEST_SUITE_P(Acts, KillTest, ::testing::ValuesIn(kActs), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores, so "a code and its reward" becomes
    // "a_code_and_its_reward". The cast matters because isalnum is undefined for negative char
    // values.
    for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
}  // namespace fw
