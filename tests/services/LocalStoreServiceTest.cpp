// The embedded store: its own record of reached achievements in SQLite, which outlives the
// engine and the game's save documents, and its achievement page.
#include "platform/services/LocalStoreService.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Every key the game reports, in the order the store's configuration lists them.
const std::vector<std::string> kGameKeys = {
    "Level001",   "Level002",   "Level003",   "Level004",        "Level005",        "Level006",
    "Level007",   "Level008",   "Level009",   "Level010",        "JiFenTongGuan",   "TuShen001",
    "TuShen002",  "TuShen003",  "TuShen004",  "CampaignExam001", "CampaignExam002", "Fortune001",
    "Fortune002", "Fortune003", "Fortune004", "Shop001",         "Shop002",         "Shop003",
    "Shop004",    "VIP001",     "VIP002",     "VIP003",          "VIP004",          "VIP005"};

// Spawn runs the coroutine while this call waits, and the answer lands in two locals held by
// reference. It must therefore arrive before Reach returns, since a later one would write to
// variables that no longer exist. `answered` tells a false answer from no answer.
bool Reach(StoreService& store, const std::string& key) {
    bool result = false;
    bool answered = false;
    // The lambda takes everything as parameters because a coroutine keeps its parameters in its
    // own frame, while captures would die with the temporary lambda.
    Spawn([](Async<bool> a, bool& r, bool& done) -> Task<void> {
        r = co_await a;
        done = true;
    }(store.ReachAchievement(key), result, answered));
    EXPECT_TRUE(answered) << "the local store answers at once";
    return result;
}

// A missing child, or one without a Text, gives a marker instead of a null dereference, so an
// equality check fails with readable output.
std::string TextOf(GameObject& entry, const char* child) {
    Transform* t = entry.transform().Find(child);
    Text* text = t ? t->gameObject().GetComponent<Text>() : nullptr;
    return text ? text->text : "(no text)";
}

TEST(LocalStoreService, ItsRecordOutlivesTheEngineAndRefusesUnknownKeys) {
    test::TestEngine first;
    Log::Capture log;
    EXPECT_TRUE(Reach(Services::Store(), "Level001"));
    EXPECT_TRUE(Reach(Services::Store(), "Level001"));  // already held: still taken
    // One past Level010, the last level key in the configuration.
    EXPECT_FALSE(Reach(Services::Store(), "Level011"));
    EXPECT_TRUE(log.Contains("Level011"));
    EXPECT_TRUE(std::filesystem::exists(first.data.Path() + "/store/local-store.sqlite"));
    // DataFile points into the Data folder, while the database sits beside it under store.
    EXPECT_FALSE(std::filesystem::exists(first.DataFile("Achievement")));  // not a save document

    // A new session on the same device.
    const std::string device = first.data.Path();
    // Only the engine goes here. `first` has to stay in scope, because its TempDir deletes the
    // folder, database included, when it is destroyed.
    first.engine.reset();
    // A second TestEngine would make a new empty folder, so this engine is configured by hand on
    // the old one.
    EngineConfig config;
    config.resourcesDir = test::SourceResources();
    config.dataDir = device;
    Engine second(config);
    auto& store = dynamic_cast<LocalStoreService&>(Services::Store());
    // The whole set is compared, so the refused Level011 must not have been written either.
    EXPECT_EQ(store.ReachedKeys(), std::set<std::string>{"Level001"});
}

TEST(LocalStoreService, AnUnreadableDatabaseIsKeptAndNothingIsTaken) {
    test::TestEngine fx;
    Log::Capture log;
    const std::string path = LocalStoreService::DatabasePathFor(fx.data.Path());
    // Neither an output stream nor the store under test is relied on to make the parent folder
    // here; without it the garbage could not be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A SQLite file starts with a fixed header text, which 4096 letters x do not contain.
    const std::string garbage(4096, 'x');
    // The temporary stream closes at the end of this statement, so all bytes are in the file
    // before the store looks at it.
    std::ofstream(path) << garbage;

    LocalStoreService store(fx.data.Path());
    EXPECT_FALSE(Reach(store, "VIP001"));
    EXPECT_FALSE(store.IsReached("VIP001"));
    // A file emptied on the way would give 0 instead of 4096, and file_size throws if the file is
    // gone.
    EXPECT_EQ(std::filesystem::file_size(path), garbage.size());
    EXPECT_TRUE(log.Contains(path));
}

// A FIFO in place of the database is refused by name before SQLite trips over it.
TEST(LocalStoreService, AFifoInPlaceOfTheDatabaseIsRefusedWithoutBlocking) {
    test::TestEngine fx;
    Log::Capture log;
    const std::string path = LocalStoreService::DatabasePathFor(fx.data.Path());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a plain
    // open would hang the test rather than fail it. The assertion stops early if the FIFO could
    // not be made.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);

    LocalStoreService store(fx.data.Path());
    EXPECT_FALSE(Reach(store, "VIP001"));
    EXPECT_FALSE(store.IsReached("VIP001"));
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    EXPECT_TRUE(log.Contains("not a regular file"));
}

TEST(LocalStoreService, TheConfigurationNamesEveryKeyOfTheGame) {
    test::TestEngine fx;
    LocalStoreService store(fx.data.Path());
    std::vector<std::string> keys;
    for (const auto& a : store.Configured()) {
        keys.push_back(a.key);
        EXPECT_FALSE(a.name.empty()) << a.key;
        EXPECT_FALSE(a.description.empty()) << a.key;
    }
    // Vectors compare by position, so a missing, extra, repeated or reordered key fails.
    EXPECT_EQ(keys, kGameKeys);

    // The game's default record knows the same keys.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((test::SourceResources() + "/Data/Achievement.xml").c_str()));
    std::vector<std::string> defaults;
    // The keys are the attribute names of the first element under Achievement, read in document
    // order.
    for (pugi::xml_attribute a : doc.child("Achievement").first_child().attributes())
        defaults.push_back(a.name());
    EXPECT_EQ(defaults, kGameKeys);
}

TEST(LocalStoreService, ThePageListsEveryAchievementWithItsStateAndCloses) {
    test::TestEngine fx;
    // The page is expected to attach itself to this canvas, so it must exist before the page is
    // shown.
    GameObject* canvas =
        fx.Spawn(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/></Object>)");
    ASSERT_NE(canvas, nullptr);
    StoreService& store = Services::Store();
    // The first and the last key of the list, so both ends show the reached state and the 28
    // between them do not.
    Reach(store, "Level001");
    Reach(store, "VIP005");

    store.ShowAchievementPage();
    store.ShowAchievementPage();  // one page at a time
    ASSERT_EQ(canvas->transform().ChildCount(), 1);
    GameObject& page = canvas->transform().GetChild(0)->gameObject();
    Transform* list = page.transform().Find("Panel/List");
    ASSERT_NE(list, nullptr);
    // Fatal on a mismatch, because the loop below uses the child index to read kGameKeys, which
    // holds 30 entries.
    ASSERT_EQ(list->ChildCount(), 30);

    const RectTransform* area = list->gameObject().GetComponent<RectTransform>();
    // Both rectangles are taken in canvas coordinates, which makes an entry comparable with the
    // area although they sit at different depths.
    const Vector2 areaCentre = area->CanvasCentre(), areaSize = area->CanvasSize();
    for (int i = 0; i < list->ChildCount(); ++i) {
        GameObject& entry = list->GetChild(i)->gameObject();
        EXPECT_EQ(entry.name, kGameKeys[i]);
        const bool reached = entry.name == "Level001" || entry.name == "VIP005";
        EXPECT_EQ(TextOf(entry, "State"), reached ? "已达成" : "未达成") << entry.name;
        EXPECT_NE(TextOf(entry, "Name"), "");
        EXPECT_NE(TextOf(entry, "Description"), "");
        // Every entry lies inside the list area, so none runs off the panel.
        const RectTransform* cell = entry.GetComponent<RectTransform>();
        const Vector2 c = cell->CanvasCentre(), s = cell->CanvasSize();
        // Distance between centres plus half the cell must fit in half the area. With an area 1000
        // wide and a cell 900 wide, an offset of 40 gives 490 and passes, while 60 gives 510 and
        // exceeds 500.5. The half unit absorbs rounding.
        EXPECT_LE(std::abs(c.x - areaCentre.x) + s.x / 2, areaSize.x / 2 + 0.5f) << entry.name;
        EXPECT_LE(std::abs(c.y - areaCentre.y) + s.y / 2, areaSize.y / 2 + 0.5f) << entry.name;
    }
    EXPECT_EQ(TextOf(list->GetChild(0)->gameObject(), "Name"), "初出茅庐");

    Transform* close = page.transform().Find("Panel/Close");
    ASSERT_NE(close, nullptr);
    close->gameObject().GetComponent<Button>()->Click();
    // One frame runs between the click and the count, which leaves room for a removal that takes
    // effect during the frame.
    fx.Step();
    EXPECT_EQ(canvas->transform().ChildCount(), 0);
    store.ShowAchievementPage();  // opens again once closed
    EXPECT_EQ(canvas->transform().ChildCount(), 1);
}

}  // namespace
}  // namespace fw
