// The version check and the save migration: a first start, the same version, an update from the
// 1.0.0 save folder with every document's progress carried into the new defaults before the
// start scene's managers read them, and migrations cut short by a failing disk.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/SaveMigration.h"
#include "foundation/SaveStore.h"
#include "foundation/VersionReader.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/DecorationManager.h"
#include "progression/GodWeaponBagManager.h"
#include "tests/foundation/FaultyFileOps.h"
#include "tests/support/TestEngine.h"
#include "tests/support/BuildPaths.h"

namespace fw {
namespace {

// Read from and not written to: the tests work on copies in the engine's data folder, so the
// fixtures stay the same for the next run.
const std::string kOldSaves = std::string(fw::test::SourceDir()) + "/tests/fixtures/saves-1.0.0/Data";

class VersionMigrationTest : public ::testing::Test {
  protected:
    // Binary mode keeps line ends as they are on disk, which the byte for byte comparisons rely
    // on. A missing file reads as an empty string.
    std::string Read(const std::string& name) const {
        std::ifstream in(fx.DataFile(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(fx.data.Path() + "/Data");
        std::ofstream(fx.DataFile(name), std::ios::binary) << text;
    }
    // The save folder a player of version 1.0.0 leaves behind.
    void OldSaveFolder() {
        // Overwriting is needed because the data folder already holds a Version file and one test
        // copies the folder twice; copy_file would otherwise throw. Unlike Write, this does not
        // create Data, so the folder has to exist.
        for (const auto& file : std::filesystem::directory_iterator(kOldSaves))
            std::filesystem::copy_file(file.path(), fx.data.Path() + "/Data/" + file.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // Keep the returned document in a named variable while its nodes are in use: pugixml nodes are
    // handles into the document and dangle once it is gone. The load result is not checked, so a
    // missing file gives a document without elements, over which a loop runs zero times.
    pugi::xml_document Parsed(const std::string& name) const {
        pugi::xml_document doc;
        doc.load_string(Read(name).c_str());
        return doc;
    }
    // Taken from the shipped resource and not written out in the tests, so a new version number
    // needs no change here.
    std::string Installed() const {
        pugi::xml_document doc;
        doc.load_string(Resources::LoadText("Data/Version").value_or("").c_str());
        return doc.child("Version").child("Version").attribute("Version").value();
    }
    // Looked up anew at each call, because every Load brings in a scene with its own reader; a
    // pointer kept from before a Load must not be used after it.
    VersionReader* Reader() { return SceneLookup<VersionReader>("VersionReader"); }
    GameObject* Panel(const char* name) { return fx.ActiveScene().Find(name); }

    test::TestEngine fx;
    // Members are built in this order and destroyed in reverse, so the capture starts once the
    // engine is up and ends before it goes down.
    Log::Capture log;
};

TEST_F(VersionMigrationTest, AFirstStartRecordsTheVersionAndShowsOneShortIntroductionOnce) {
    // Without this call the engine starts with a current Version file in place, which is what
    // TheSameVersionWritesNothing relies on.
    fx.FirstStart();
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_TRUE(Reader()->IsNew);
    EXPECT_NE(Read("Version").find("Version=\"" + Installed() + "\""), std::string::npos);
    EXPECT_EQ(SceneLookup<Text>("Version")->text, "版本 " + Installed());
    ASSERT_NE(Panel("TextScene"), nullptr);
    EXPECT_EQ(Panel("Encyclopedia"), nullptr);
    Panel("TextScene")->transform().Find("Start")->gameObject().GetComponent<Button>()->Click();
    fx.Step();
    EXPECT_EQ(Panel("TextScene"), nullptr);
    EXPECT_EQ(Panel("Encyclopedia"), nullptr) << "the start screen comes next; the guide waits under the help button";

    // The second load finds the version recorded by the first, so the player is neither new nor
    // updating: the introduction stays away, and DoStart opens no guide.
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_FALSE(Reader()->IsNew);
    EXPECT_FALSE(Reader()->OldVersion);
    EXPECT_EQ(Panel("TextScene"), nullptr);
    Reader()->DoStart();
    fx.Step();
    EXPECT_EQ(Panel("Encyclopedia"), nullptr) << "the same version opens no guide";
}

TEST_F(VersionMigrationTest, TheSameVersionWritesNothing) {
    // A migration would build this document anew from the shipped defaults, so a code of the
    // test's own in a layout of its own shows at once whether one ran.
    Write("CodeData", "<CodeData><Code Content=\"A\" Type=\"Fortune\" Value=\"1\" Used=\"1\"/></CodeData>");
    const auto before = std::filesystem::last_write_time(fx.DataFile("Version"));
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_FALSE(Reader()->OldVersion);
    // The time catches a rewrite with the same contents, which comparing the text would miss.
    EXPECT_EQ(std::filesystem::last_write_time(fx.DataFile("Version")), before);
    EXPECT_EQ(Read("CodeData"), "<CodeData><Code Content=\"A\" Type=\"Fortune\" Value=\"1\" Used=\"1\"/></CodeData>");
}

TEST_F(VersionMigrationTest, AnUpdateCarriesEveryDocumentsProgressBeforeTheManagersReadIt) {
    // Has to come before Load: the saves must be in place when the scene's reader and managers
    // look for them.
    OldSaveFolder();
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_TRUE(Reader()->OldVersion);
    EXPECT_TRUE(Reader()->Migrated);
    EXPECT_NE(Read("Version").find(Installed()), std::string::npos);
    EXPECT_NE(Panel("Encyclopedia"), nullptr) << "an update opens the guide";

    // Decorations: the old unlocks by position, the two new ones at their default, the choices.
    auto* dm = SceneLookup<DecorationManager>("DecorationManager");
    // Both indexes count from 1: D[type][position within the type], and Choose is indexed by type.
    // Positions 3 and 4 of type 4 are the two new ones, which bring its total to 4.
    EXPECT_TRUE(dm->D[1][3].Unlock);
    EXPECT_TRUE(dm->D[2][2].Unlock);
    EXPECT_TRUE(dm->D[3][3].Unlock);
    EXPECT_FALSE(dm->D[4][3].Unlock);
    EXPECT_FALSE(dm->D[4][4].Unlock);
    EXPECT_EQ(dm->RealTotal[4], 4);
    EXPECT_EQ(dm->Choose[1], 3);
    EXPECT_EQ(dm->Choose[2], 2);

    // Level rewards: the new list, the claims of the same decorations kept.
    int claimed = 0;
    const pugi::xml_document rewards = Parsed("LevelReward");
    for (pugi::xml_node r : rewards.child("LevelReward").children("Reward")) {
        const bool used = std::string(r.attribute("Used").value()) == "1";
        // Rewards are told apart by the decoration they give, as type/more, and not by their place
        // in the list, which may differ between versions. Here 4/2 and 2/2 were claimed in the old
        // save.
        const std::string key = std::string(r.attribute("Type").value()) + "/" + r.attribute("More").value();
        EXPECT_EQ(used, key == "4/2" || key == "2/2") << key;
        claimed += used;
    }
    // The loop alone would pass on an empty list or on one that lacks a claimed reward; the count
    // demands both, and once each.
    EXPECT_EQ(claimed, 2);

    // Boxes: every slot as it was, an empty one started now, the tally kept.
    auto* bm = SceneLookup<BoxManager>("BoxManager");
    EXPECT_EQ(bm->OB[1].Id, 2);
    EXPECT_EQ(bm->OB[1].Ads, 1);
    // The time in the old save, so a box that was already waiting does not begin again at the
    // update.
    EXPECT_EQ(bm->OB[1].StartTime, *DateTime::Parse("2026/1/4 20:15:00"));
    EXPECT_EQ(bm->OB[3].Id, 7);
    EXPECT_EQ(bm->OB[3].Ads, 3);
    EXPECT_TRUE(bm->OB[4].Unlock) << "unlocked by play in the old version";
    EXPECT_EQ(bm->OB[4].Id, 4);
    EXPECT_EQ(bm->TotalOpenTimes, 12);

    // Codes: used by text, in a list of another order; the withdrawn one is gone.
    const pugi::xml_document codes = Parsed("CodeData");
    for (pugi::xml_node c : codes.child("CodeData").children("Code")) {
        const std::string content = c.attribute("Content").value();
        EXPECT_EQ(std::string(c.attribute("Used").value()), content == "LUCKY888" ? "1" : "0") << content;
        EXPECT_NE(content, "OLDCODE");
    }

    // The bag: stars and fragments by position, an empty text as 0, the new weapons at 0.
    auto* bag = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager");
    // Called by hand so that the checks below see what the migrated file holds, without depending
    // on when the manager would load it.
    bag->Load();
    EXPECT_EQ(bag->GWB[1].Star, 3);
    EXPECT_EQ(bag->GWB[1].Amount, 17);
    EXPECT_EQ(bag->GWB[2].Star, 1);
    EXPECT_EQ(bag->GWB[3].Star, 0);
    EXPECT_EQ(bag->GWB[4].Amount, 9);
    EXPECT_EQ(bag->GWB[5].Star, 0);
    EXPECT_EQ(bag->GWB[5].Amount, 0);
    EXPECT_EQ(bag->LotteryChances, 23);
    EXPECT_EQ(bag->TotalLotteryTimes, 140);

    // The managers wrote nothing old back: a second start finds the same migrated files.
    const std::string migrated = Read("DecorationData");
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_FALSE(Reader()->OldVersion);
    EXPECT_EQ(Read("DecorationData"), migrated);
}

TEST_F(VersionMigrationTest, AddedSlotsKeepTheirDefaultsAndTheOpeningsTally) {
    Write("BoxData", "<BoxData><OpenBox Id=\"3\" Ads=\"2\" Unlock=\"1\" Start=\"2026/1/4 8:00:00\"/>"
                     "<TotalOpenTimes Amount=\"31\"/></BoxData>");
    // Run directly on the store, with no scene loaded, so what is read back is this migration's
    // work alone. The old file has one slot and the default more, so the first is carried over and
    // the second comes from the default.
    ASSERT_TRUE(FixBox(SaveStore::Current()));
    const pugi::xml_document doc = Parsed("BoxData");
    // The iterator walks OpenBox elements by name, so ++ goes to the next slot and passes over any
    // other element between them.
    auto slots = doc.child("BoxData").children("OpenBox").begin();
    EXPECT_STREQ(slots->attribute("Id").value(), "3");
    ++slots;
    EXPECT_STREQ(slots->attribute("Id").value(), "0");
    EXPECT_STREQ(slots->attribute("Unlock").value(), "1") << "the default's second slot";
    EXPECT_STREQ(doc.child("BoxData").child("TotalOpenTimes").attribute("Amount").value(), "31");
}

// A store over the test's data folder whose resources are the shipped ones but for the defaults
// given, as the next version would ship them.
SaveStore NextVersion(const test::TestEngine& fx, std::map<std::string, std::string> defaults) {
    // The lambda owns the map by move, so the store can be used after the argument is gone. Keys
    // are resource paths such as Data/BoxData, without an extension; a path not in the map falls
    // through to the shipped resource.
    return SaveStore(fx.data.Path(), [defaults = std::move(defaults)](std::string_view path) -> std::optional<std::string> {
        if (auto it = defaults.find(std::string(path)); it != defaults.end()) return it->second;
        return Resources::LoadText(path);
    });
}

// Sets attribute on every element of name, from values in document order.
void SetEach(pugi::xml_node root, const char* name, const char* attribute, const std::function<std::string(int)>& value) {
    // The index starts at 0 and counts the elements called name. An attribute an element lacks is
    // not added, since set_value on a null pugixml attribute does nothing.
    int i = 0;
    for (pugi::xml_node n : root.children(name)) n.attribute(attribute).set_value(value(i++).c_str());
}

// From here on the bare name Text means this function and hides the widget of that name, which the
// tests above look up. A test below that needs the widget has to write fw::Text.
std::string Text(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

TEST_F(VersionMigrationTest, DecorationsAndWeaponsKeepTheirOwnerWhenEachTypeGainsOne) {
    // The old save: every other decoration of each type owned, a choice per type.
    pugi::xml_document old;
    old.load_string(Resources::LoadText("Data/DecorationData").value_or("").c_str());
    std::map<int, int> counted;
    std::map<std::pair<int, int>, std::string> owned;  // (type, id) -> name
    for (pugi::xml_node d : old.child("DecorationData").children("Decoration")) {
        // The id is the position within the type, from 1, as in the manager. Position 1 and the
        // even ones are owned: of five, that is 1, 2 and 4. Owned and locked ones thus stand side
        // by side, and a shift by one place would show.
        const int type = d.attribute("Type").as_int(), id = ++counted[type];
        d.attribute("Unlock").set_value(id % 2 == 0 || id == 1 ? "1" : "0");
        if (id % 2 == 0 || id == 1) owned[{type, id}] = d.attribute("Name").value();
    }
    old.child("DecorationData").child("Choose").attribute("C2").set_value("2");
    Write("DecorationData", Text(old));

    // The next version adds one decoration after the last of each type, as its comment asks.
    pugi::xml_document next;
    next.load_string(Resources::LoadText("Data/DecorationData").value_or("").c_str());
    pugi::xml_node root = next.child("DecorationData");
    for (int type = 1; type <= 4; ++type) {
        pugi::xml_node last;
        // Runs through to the end, so last is the final element of the type even if the types are
        // mixed in the file.
        for (pugi::xml_node d : root.children("Decoration"))
            if (d.attribute("Type").as_int() == type) last = d;
        // The copy brings every attribute a decoration needs, then gets its own name and is
        // locked. Placed after the last of its type, it leaves the positions of the others alone:
        // in a type of five it becomes the sixth.
        pugi::xml_node added = root.insert_copy_after(last, last);
        added.attribute("Name").set_value(("新装饰" + std::to_string(type)).c_str());
        added.attribute("Unlock").set_value("0");
    }

    // And a weapon in front of the others; progress goes by name.
    pugi::xml_document bag;
    bag.load_string(Resources::LoadText("Data/GodWeaponBag").value_or("").c_str());
    // Each weapon gets a different star and amount, 1 and 0, then 2 and 10, then 3 and 20, so
    // progress that lands on the wrong weapon is seen.
    SetEach(bag.child("GodWeaponBag"), "GodWeapon", "Star", [](int i) { return std::to_string(i + 1); });
    SetEach(bag.child("GodWeaponBag"), "GodWeapon", "Amount", [](int i) { return std::to_string(10 * i); });
    Write("GodWeaponBag", Text(bag));
    pugi::xml_document nextBag;
    nextBag.load_string(Resources::LoadText("Data/GodWeaponBag").value_or("").c_str());
    // prepend_copy returns the new node, so the chained call renames the copy and not the weapon
    // it was made from.
    nextBag.child("GodWeaponBag").prepend_copy(nextBag.child("GodWeaponBag").child("GodWeapon"))
        .attribute("Name").set_value("新神器");

    SaveStore store = NextVersion(fx, {{"Data/DecorationData", Text(next)}, {"Data/GodWeaponBag", Text(nextBag)}});
    ASSERT_TRUE(FixDecoration(store));
    ASSERT_TRUE(FixGodWeaponBag(store));

    const pugi::xml_document migrated = Parsed("DecorationData");
    counted.clear();
    for (pugi::xml_node d : migrated.child("DecorationData").children("Decoration")) {
        const int type = d.attribute("Type").as_int(), id = ++counted[type];
        SCOPED_TRACE(d.attribute("Name").value());
        // An added decoration has a position past the old ones, so it is not found in owned and
        // must be locked. For those found, the name is compared too, to show that the position
        // still means the same decoration.
        const auto was = owned.find({type, id});
        EXPECT_STREQ(d.attribute("Unlock").value(), was != owned.end() ? "1" : "0");
        if (was != owned.end()) {
            EXPECT_EQ(was->second, d.attribute("Name").value());
        }
    }
    EXPECT_STREQ(migrated.child("DecorationData").child("Choose").attribute("C2").value(), "2");

    const pugi::xml_document weapons = Parsed("GodWeaponBag");
    int i = 0;
    for (pugi::xml_node w : weapons.child("GodWeaponBag").children("GodWeapon")) {
        SCOPED_TRACE(w.attribute("Name").value());
        // Weapon i stood at i - 1 in the old file, with star i and amount 10 * (i - 1): the
        // fourth, at i = 3, keeps 3 and 20. Carrying by position would give it 4 and 30.
        EXPECT_EQ(w.attribute("Star").as_int(), i == 0 ? 0 : i) << "the new weapon starts with none";
        EXPECT_EQ(w.attribute("Amount").as_int(), i == 0 ? 0 : 10 * (i - 1));
        ++i;
    }
}

TEST_F(VersionMigrationTest, AnOldDocumentItsOwnerWouldRefuseIsNeverRewritten) {
    const struct {
        const char* name;
        // The migrations share this signature, so they can stand in a table. False means the
        // document was not migrated and is to be tried again.
        bool (*fix)(SaveStore&);
        std::string file;
    } cases[] = {
        {"GodWeaponBag", FixGodWeaponBag,
         "<GodWeaponBag><GodWeapon Name=\"魂镰\" Intro=\"\" Star=\"many\" Amount=\"3\" Basic=\"4\"/></GodWeaponBag>"},
        {"GodWeaponBag", FixGodWeaponBag,
         "<GodWeaponBag><GodWeapon Name=\"魂镰\" Intro=\"\" Star=\"1\" Star=\"2\" Amount=\"3\" Basic=\"4\"/></GodWeaponBag>"},
        {"GodWeaponBag", FixGodWeaponBag,
         "<GodWeaponBag><GodWeapon Name=\"魂镰\" Intro=\"\" Star=\"1\" Amou?t=\"3\" Basic=\"4\"/></GodWeaponBag>"},
        {"DecorationData", FixDecoration,
         "<DecorationData><Total Type=\"4\"/><Decoration Type=\"one\" Name=\"a\" Intro=\"\" MultipleRate=\"0\" "
         "MoveSpeed=\"0\" EventRate=\"0\" ExpRate=\"0\" Quality=\"1\" Unlock=\"1\"/></DecorationData>"},
        {"BoxData", FixBox, "<BoxData><OpenBox Id=\"x\" Ads=\"0\" Unlock=\"1\" Start=\"0\"/></BoxData>"},
        {"LevelReward", FixLevelReward, "<LevelReward><Reward Type=\"1\" More=\"2\" Level=\"ten\" Used=\"1\"/></LevelReward>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Replaces the whole file, so the cases that share a document do not affect one another.
        Write(c.name, c.file);
        EXPECT_FALSE(c.fix(SaveStore::Current())) << "not migrated";
        EXPECT_EQ(Read(c.name), c.file) << "left byte for byte for its owner, who keeps it aside";
    }
}

TEST_F(VersionMigrationTest, MissingFilesAreSkippedAndUnreadableOnesKeptByteForByte) {
    // Ends inside a tag, as a file does when writing it was cut off.
    const std::string broken = "<DecorationData><Decoration Unlock=\"1\"";
    Write("DecorationData", broken);
    SaveStore& store = SaveStore::Current();
    EXPECT_FALSE(FixDecoration(store)) << "cut short: runs again next time";
    EXPECT_EQ(Read("DecorationData"), broken);
    // A missing document has nothing to carry, which counts as success: each returns true and
    // creates no file, so an absent save does not make the migration run again.
    for (auto fix : {FixBox, FixCode, FixGodWeaponBag}) EXPECT_TRUE(fix(store));
    EXPECT_FALSE(std::filesystem::exists(fx.DataFile("BoxData")));
    EXPECT_FALSE(std::filesystem::exists(fx.DataFile("CodeData")));
    EXPECT_TRUE(FixLevelReward(store));
    EXPECT_TRUE(std::filesystem::exists(fx.DataFile("LevelReward"))) << "level rewards are always rewritten";
}

TEST_F(VersionMigrationTest, AnOldFileNestedDeeperThanTheStoreReadsIsKeptByteForByte) {
    const struct {
        const char* name;
        bool (*fix)(SaveStore&);
    } documents[] = {{"DecorationData", FixDecoration}, {"LevelReward", FixLevelReward}, {"BoxData", FixBox},
                     {"CodeData", FixCode}, {"GodWeaponBag", FixGodWeaponBag}};
    std::string deep;
    // With the root element around them, the innermost stands at level kMaxNesting + 1. The text
    // is well formed, so depth is the one ground for refusing it.
    for (int i = 0; i < SaveStore::kMaxNesting; ++i) deep += "<Deep>";
    for (int i = 0; i < SaveStore::kMaxNesting; ++i) deep += "</Deep>";
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name);
        const std::string old = std::string("<") + d.name + ">" + deep + "</" + d.name + ">";
        Write(d.name, old);
        EXPECT_FALSE(d.fix(SaveStore::Current())) << "cut short: runs again next time";
        EXPECT_EQ(Read(d.name), old);
    }
}

TEST_F(VersionMigrationTest, AMigrationCutShortLeavesTheOldVersionSoItRunsAgain) {
    OldSaveFolder();
    auto files = std::make_shared<test::FaultyFileOps>();
    // The store and the test share the object, so the test can set the failure and later lift it.
    // It is put in place after the old saves are copied and before Load starts the migration.
    SaveStore::Current().UseFiles(files);
    files->FailAt(test::FaultyFileOps::Step::Rename, 3);  // the third document of the migration
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_FALSE(Reader()->Migrated);
    // The new version may be recorded only once every document is through. Recorded earlier, the
    // next start would see nothing to do and leave the remaining documents old.
    EXPECT_NE(Read("Version").find("1.0.0"), std::string::npos);
    EXPECT_NE(Read("BoxData").find("Amount=\"12\""), std::string::npos) << "the old file is whole";

    files->Heal();
    // This run finds some documents migrated and others still old, so a migration has to accept
    // its own result as input without losing progress; the tally is still 12.
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_TRUE(Reader()->Migrated);
    EXPECT_EQ(SceneLookup<BoxManager>("BoxManager")->TotalOpenTimes, 12);
    EXPECT_NE(Read("Version").find(Installed()), std::string::npos);
}

TEST_F(VersionMigrationTest, AnUnreadableVersionFileCountsAsAnUpdateAndIsReplaced) {
    Write("Version", "<Version><Version Version=");
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    // A file that is there but cannot be read is no first start: the player has saves to carry
    // over, so it is treated as an update.
    EXPECT_FALSE(Reader()->IsNew);
    EXPECT_TRUE(Reader()->OldVersion);
    EXPECT_NE(Read("Version").find(Installed()), std::string::npos);
    // The first part left the installed version in the file, so it is replaced again, now with
    // text that parses but names no version.
    Write("Version", "<Version/>");
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_TRUE(Reader()->OldVersion) << "no Version child counts as another version";
}

TEST_F(VersionMigrationTest, AVersionPathThatIsNotARegularFileIsKeptAndMigratesNothing) {
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        // Run in each round, so old saves lie beside the unusable Version path and a migration
        // started by mistake would have something to carry.
        OldSaveFolder();
        const std::string path = fx.DataFile("Version");
        // The copied folder includes a Version file, and neither mkfifo nor a new folder can take
        // a path that is in use.
        std::filesystem::remove_all(path);
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(path);
        // Drops what the copying and the round before may have logged, so the check below speaks
        // for this load alone.
        log.Clear();
        ASSERT_TRUE(fx.Load("StartGameScene"));  // no wait on the FIFO's other end
        fx.Step();
        // Differs from a damaged regular file, which counts as an update: here no version can be
        // read or recorded, so the saves are left as they are.
        EXPECT_FALSE(Reader()->OldVersion);
        EXPECT_FALSE(Reader()->Migrated);
        EXPECT_EQ(std::filesystem::status(path).type(), std::string(kind) == "fifo" ? std::filesystem::file_type::fifo
                                                                                     : std::filesystem::file_type::directory);
        EXPECT_FALSE(log.Contains("migrated to the new version's default")) << "saves migrated on a version nobody wrote";
        // Clears the path for the next round, where OldSaveFolder copies a regular Version file to
        // it.
        std::filesystem::remove_all(path);
    }
}

}  // namespace
}  // namespace fw
