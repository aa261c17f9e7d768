/*
 * Drives the god weapon screen, the god list and the weapon bag through their real scene and panel
 * templates, and checks the texts, sprites and button states a player would see. Each test first
 * prepares a save file or manager, then opens the screen and steps the game before reading its
 * widgets. The bag test goes on to click buttons, following one purchase and one equip from the
 * entry through the managers and back to the save. The save has to be written before the managers
 * that read it are spawned.
 */
#include <gmock/gmock.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/CreateGodModel.h"
#include "progression/CreateGodWeaponModel.h"
#include "progression/GodModel.h"
#include "progression/GodWeaponModel.h"
#include "progression/GodWeaponScene.h"
#include "tests/progression/GodWeaponFixture.h"

namespace fw::test {
namespace {

class GodWeaponScreensTest : public GodWeaponFixture {
  protected:
    GameObject* Open(const std::string& panel) {
        return game.engine->Instantiate(Resources::LoadTemplate("Prefabs/" + panel), nullptr);
    }
    // Passes true so that inactive objects are found too. Paged lists hide entries by deactivating
    // them, and a search of active objects alone would miss those.
    template <class T>
    static std::vector<T*> All(GameObject* root) {
        return root->GetComponentsInChildren<T>(true);
    }
    // A null object and an object without a Text both give "(none)", so a missing label fails the
    // comparison with a readable value instead of crashing the test.
    static std::string TextOf(GameObject* object) {
        Text* t = object ? object->GetComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : "(none)";
    }
};

TEST_F(GodWeaponScreensTest, WeaponScreenShowsTheEquippedWeapon) {
    // The numbers differ from one another so that a swapped line shows up. X="4" must replace the
    // X inside Intro, giving 每秒收割4点, and the rates are stored as fractions: 0.1 is shown as 10.0%
    // and 1.5 as 150.0%.
    WriteSave(
        "GodWeaponData",
        "<GodWeaponData>\n  <GodWeapon Name=\"魂镰\" Intro=\"每秒收割X点\" X=\"4\" Star=\"1\" Damage=\"10\" "
        "Defense=\"2\" "
        "Health=\"100\" ImmuneRate=\"0.1\" DoubleAmount=\"1.5\" DoubleRate=\"0.2\"/>\n</GodWeaponData>\n");
    ASSERT_TRUE(game.Load("GodWeapon"));
    game.Step();
    auto* screen = SceneLookup<GodWeaponScene>("Weapon");
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> shown;
    for (const Ref<Text>& t : screen->T) shown.push_back(t->text);
    const std::vector<std::string> want = {
        "魂镰",           "每秒收割4点",           "攻击:10.00",      "防御:2.00",   "生命:100.00",
        "免疫几率:10.0%", "爆伤几率:20.0%", "爆伤倍率:150.0%", "战斗力:667.5"};
    EXPECT_EQ(shown, want);
    ASSERT_TRUE(screen->I);
    EXPECT_EQ(screen->I->sprite, "Pic/GodWeapon/魂镰");

    // Without the box panel in the resources yet, the button logs and does nothing more.
    if (!Resources::LoadTemplate("Prefabs/Box")) {
        Log::Capture log;
        screen->OpenUpgrade();
        EXPECT_TRUE(log.Contains("Prefabs/Box"));
    }
}

TEST_F(GodWeaponScreensTest, GodListShowsAPageOfGodsAndMarksTheUndefeated) {
    GodWeaponManager* gwm = SpawnWeaponManager("Exam");
    // Gives the list one defeated god, so entries[0] and entries[1] show both states of the mark.
    gwm->RenewKillGod(1);
    GameObject* panel = Open("GodShow");
    ASSERT_NE(panel, nullptr);
    game.Step();
    const std::vector<GodModel*> entries = All<GodModel>(panel);
    // One entry exists per god even though only two are visible at a time. The indices below rely
    // on this: entries count from 0 and gods from 1, so entries[1] is god 2.
    ASSERT_EQ(static_cast<int>(entries.size()), gwm->GodTotal);

    const God& g2 = gwm->G[2];
    GodModel* second = entries[1];
    ASSERT_GE(second->T.size(), 6u);
    EXPECT_EQ(second->T[0]->text, g2.Name);
    EXPECT_EQ(second->T[2]->text, "生命:" + NumberText::General(g2.MaxHealth));
    EXPECT_EQ(second->T[3]->text,
              "伤害:" + NumberText::General(g2.MinDamage) + "~" + NumberText::General(g2.MaxDamage));
    EXPECT_EQ(second->I[1]->sprite, "Pic/God/CampaignExam/2");
    EXPECT_FALSE(entries[0]->I[3]->gameObject().ActiveSelf()) << "god 1 has been defeated";
    EXPECT_TRUE(second->I[3]->gameObject().ActiveSelf());

    // Returns the visible entries as god numbers starting at 1, read afresh on each call so that
    // it follows every scroll.
    auto active = [&] {
        std::vector<int> shown;
        for (size_t k = 0; k < entries.size(); ++k)
            if (entries[k]->gameObject().ActiveSelf()) shown.push_back(static_cast<int>(k) + 1);
        return shown;
    };
    auto* list = panel->GetComponentInChildren<CreateGodModel>();
    EXPECT_EQ(active(), (std::vector<int>{1, 2}));
    list->DoScroll(1);
    EXPECT_EQ(active(), (std::vector<int>{3, 4}));
    // A scroll past the end stops at the last two gods rather than at an empty page, and -100
    // likewise stops at the first two.
    list->DoScroll(100);
    EXPECT_EQ(active(), (std::vector<int>{gwm->GodTotal - 1, gwm->GodTotal}));
    list->DoScroll(-100);
    EXPECT_EQ(active(), (std::vector<int>{1, 2}));
    // A console may scroll by any int.
    list->DoScroll(INT_MAX);
    // The list already stood on a later page, so adding INT_MAX to its position would not fit in
    // an int. The result must still be the last page.
    EXPECT_EQ(active(), (std::vector<int>{gwm->GodTotal - 1, gwm->GodTotal}));
    list->DoScroll(INT_MIN);
    EXPECT_EQ(active(), (std::vector<int>{1, 2}));
}

TEST_F(GodWeaponScreensTest, BagEntriesUpgradeEquipAndShowTheTopStar) {
    GodWeaponBagManager* probe = SpawnBagManager();
    // The top star and the costs come from the shipped table, so the test holds when the table
    // changes. UpgradeNeed[0] is the price of the first star and UpgradeNeed[1] that of the
    // second.
    probe->Load();
    const int top = probe->LevelMax, first = probe->UpgradeNeed[0], second = probe->UpgradeNeed[1];
    Destroy(&probe->gameObject());
    game.Step();
    // Three situations in one bag: 王冠 at the top star with fragments to spare, 魂镰 owned but
    // without fragments, and 萝卜 not owned but with exactly the price of its first star.
    WriteSave("GodWeaponBag",
              "<GodWeaponBag>\n"
              "  <GodWeapon Name=\"王冠\" Intro=\"\" Star=\"" +
                  std::to_string(top) +
                  "\" Amount=\"500\" Basic=\"3\"/>\n"
                  "  <GodWeapon Name=\"魂镰\" Intro=\"\" Star=\"2\" Amount=\"0\" Basic=\"4\"/>\n"
                  "  <GodWeapon Name=\"萝卜\" Intro=\"每次伤害减少X%。\" Star=\"0\" Amount=\"" +
                  std::to_string(first) +
                  "\" Basic=\"3\"/>\n"
                  "  <Lottery Chances=\"0\"/>\n</GodWeaponBag>\n");
    GodWeaponManager* gwm = SpawnWeaponManager();
    // A copy, kept to show at the end that changing weapons leaves damage, defense and health
    // alone.
    const GodWeapon before = gwm->GW;
    SpawnBagManager();
    GameObject* panel = Open("GodWeaponBagShow");
    ASSERT_NE(panel, nullptr);
    game.Step(2);
    const std::vector<GodWeaponModel*> entries = All<GodWeaponModel>(panel);
    ASSERT_EQ(entries.size(), 3u);
    GodWeaponModel* maxed = entries[0];
    GodWeaponModel* owned = entries[1];
    GodWeaponModel* fresh = entries[2];

    // 500 fragments are in hand, so it is the top star and not the price that turns the button
    // off.
    EXPECT_FALSE(maxed->B[0]->interactable);
    EXPECT_EQ(TextOf(&maxed->B[0]->gameObject()), maxed->MaxedText);
    EXPECT_EQ(maxed->T[4]->text, "升级:" + maxed->MaxedText);
    EXPECT_FALSE(maxed->MaxedText.empty());

    EXPECT_FALSE(fresh->B[1]->interactable) << "a weapon without a star cannot be equipped";
    EXPECT_THAT(fresh->B[1]->refusal, ::testing::HasSubstr("尚未获得")) << "a tap on it says why";
    EXPECT_TRUE(fresh->B[0]->interactable);
    EXPECT_FALSE(fresh->I[1]->gameObject().ActiveSelf()) << "fragments reveal the picture";
    EXPECT_EQ(fresh->T[2]->text, "星级:0");
    // Not owned yet: the first star's strength, in the value line and in the description.
    EXPECT_EQ(fresh->T[5]->text, "X=3.00" + fresh->FirstStarText);
    EXPECT_EQ(fresh->T[1]->text, "每次伤害减少3%。");
    // Basic 4 at two stars gives 4 × 2 = 8.
    EXPECT_EQ(owned->T[5]->text, "X=8.00");

    // Spends all the fragments: the star goes from 0 to 1 and the count from UpgradeNeed[0] to 0.
    // The strength stays 3.00 because the entry already previewed one star, so just the first-star
    // note disappears.
    fresh->B[0]->Click();
    game.Step();
    EXPECT_EQ(fresh->T[2]->text, "星级:1");
    EXPECT_EQ(fresh->T[3]->text, "碎片:0");
    EXPECT_EQ(fresh->T[5]->text, "X=3.00");
    EXPECT_EQ(fresh->T[1]->text, "每次伤害减少3%。");
    EXPECT_TRUE(fresh->B[1]->interactable);
    EXPECT_FALSE(fresh->B[0]->interactable);
    // With 0 fragments left, the shortfall is the whole price of the second star.
    EXPECT_EQ(fresh->B[0]->refusal, "碎片不足，还差" + std::to_string(second) + "枚");
    EXPECT_EQ(gwm->GW.Name, "萝卜") << "a star bought equips the weapon";

    game.Spawn(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/></Object>)");
    owned->B[1]->Click();
    GameObject* notice = Find("Canvas/Notice/Label");
    ASSERT_NE(notice, nullptr) << "装备 says it took: the weapon in use shows on another screen";
    EXPECT_EQ(notice->GetComponent<Text>()->text, owned->EquippedText + "魂镰");
    // Checks the manager in use and a newly spawned one, which shows that the choice also reached
    // the save.
    for (const GodWeapon& w : {gwm->GW, SpawnWeaponManager()->GW}) {
        EXPECT_EQ(w.Name, "魂镰");
        EXPECT_EQ(w.Star, 2);
        EXPECT_FLOAT_EQ(w.X, 8);
        EXPECT_EQ(w.Damage, before.Damage);
        EXPECT_EQ(w.Defense, before.Defense);
        EXPECT_EQ(w.MaxHealth, before.MaxHealth);
    }
}

}  // namespace
}  // namespace fw::test
