// The achievement record: a key is reported until the store takes it, then recorded and never
// reported again; the store's answer may come late, after the component is gone.
#include "foundation/Achievement.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/services/LocalStoreService.h"
#include "platform/services/Services.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Records every report; answers at once or holds the answers until the test releases them.
class FakeStore : public StoreService {
  public:
    Async<bool> ReachAchievement(const std::string& key) override {
        // The report is noted before any answer, so refused and pending reports count as well.
        reports.push_back(key);
        // The copy kept in held and the one returned stand for the same answer, so completing the
        // held copy later reaches the caller.
        Async<bool> answer;
        if (hold)
            held.push_back(answer);
        else
            answer.Complete(accept);
        return answer;
    }
    void ShowAchievementPage() override {}

    // Gives every held report the same verdict, then empties the list so that a second Release
    // cannot complete an answer twice.
    void Release(bool accepted) {
        for (const Async<bool>& a : held) a.Complete(accepted);
        held.clear();
    }

    std::vector<std::string> reports;
    std::vector<Async<bool>> held;
    // Used when answers are immediate; held ones take their verdict from Release instead.
    bool accept = true;
    bool hold = false;
};

// The real local store, counting what reaches it.
class CountingStore : public StoreService {
  public:
    explicit CountingStore(const std::string& dataDir) : local(dataDir) {}
    Async<bool> ReachAchievement(const std::string& key) override {
        // Counted before forwarding, so a key the local store already knows still adds to the
        // count.
        ++reports;
        return local.ReachAchievement(key);
    }
    void ShowAchievementPage() override { local.ShowAchievementPage(); }
    LocalStoreService local;
    int reports = 0;
};

// Returns the whole file as text, or an empty string when it cannot be opened.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class AchievementTest : public ::testing::Test {
  protected:
    // The type is registered before Create spawns XML that names it, and the store is installed
    // before a key is reached. Each test gets its own FakeStore, so reports do not leak between
    // tests.
    void SetUp() override {
        ComponentRegistry::Global().Register<Achievement>("Achievement");
        store = std::make_shared<FakeStore>();
        Services::SetStore(store);
    }
    // A fresh Achievement, as a scene that grants achievements creates it.
    Achievement* Create() {
        // Each call spawns another canvas and leaves earlier ones alive; what two components share
        // is the document on disk.
        GameObject* canvas = fx.Spawn(R"(<Object name="Canvas"><Canvas/><Achievement/></Object>)");
        return canvas ? canvas->GetComponent<Achievement>() : nullptr;
    }
    void WriteDocument(const std::string& xml) {
        // The folder must exist first, since an ofstream does not create directories. The
        // temporary stream closes at the end of the next statement, so the document is on disk
        // when this returns.
        std::filesystem::create_directories(fx.data.Path() + "/Data");
        std::ofstream(fx.DataFile("Achievement")) << xml;
    }
    // The flag of the key on each child, as the file on disk holds it.
    std::vector<std::string> FlagsOnDisk(const std::string& key) {
        // Parsing the file anew checks what was saved, not what a component remembers. A missing
        // attribute reads as "", the same as an empty one, so {""} means one child without the
        // flag. A failed load gives an empty list.
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(fx.DataFile("Achievement").c_str()));
        std::vector<std::string> flags;
        for (pugi::xml_node child : doc.child("Achievement").children())
            flags.push_back(child.attribute(key.c_str()).value());
        return flags;
    }

    test::TestEngine fx;
    Log::Capture log;
    std::shared_ptr<FakeStore> store;
};

TEST_F(AchievementTest, AKeyIsReportedOnceHoweverOftenItIsReached) {
    Achievement* ac = Create();
    ASSERT_NE(ac, nullptr);
    ac->Achieve("Level001");
    ac->Achieve("Level001");
    ac->Achieve("Level002");
    EXPECT_EQ(store->reports, (std::vector<std::string>{"Level001", "Level002"}));
    // The store answers at once here, so the flag is on disk as soon as Achieve returns, with no
    // frame step. The single entry shows that a document started from nothing has one child.
    EXPECT_EQ(FlagsOnDisk("Level001"), std::vector<std::string>{"1"});

    // A later scene reads the record and stays quiet.
    Achievement* later = Create();
    later->Achieve("Level001");
    // Still two reports: the new component learned of Level001 from the saved document.
    EXPECT_EQ(store->reports.size(), 2u);
}

TEST_F(AchievementTest, AReportTheStoreRefusedIsNotRecordedAndIsRetriedNextTime) {
    Achievement* ac = Create();
    store->accept = false;
    ac->Achieve("VIP001");
    // A refusal leaves no flag on disk and logs the key. The missing flag is what lets the next
    // Achieve report it again.
    EXPECT_EQ(FlagsOnDisk("VIP001"), std::vector<std::string>{""});
    EXPECT_FALSE(ac->Recorded("VIP001"));
    EXPECT_TRUE(log.Contains("VIP001"));

    store->accept = true;
    ac->Achieve("VIP001");
    EXPECT_EQ(store->reports, (std::vector<std::string>{"VIP001", "VIP001"}));
    EXPECT_EQ(FlagsOnDisk("VIP001"), std::vector<std::string>{"1"});
}

TEST_F(AchievementTest, AReportOnItsWayIsNotRepeatedAndIsRecordedWhenTheAnswerArrives) {
    Achievement* ac = Create();
    store->hold = true;
    ac->Achieve("Shop001");
    ac->Achieve("Shop001");
    EXPECT_EQ(store->reports.size(), 1u);
    // While the answer is pending, this state holds back the second report; the disk cannot,
    // because its flag is still empty.
    EXPECT_TRUE(ac->Reporting("Shop001"));
    EXPECT_EQ(FlagsOnDisk("Shop001"), std::vector<std::string>{""});

    store->Release(true);
    fx.Step();  // answers resume in the frame's continuation phase
    EXPECT_FALSE(ac->Reporting("Shop001"));
    EXPECT_EQ(FlagsOnDisk("Shop001"), std::vector<std::string>{"1"});
}

TEST_F(AchievementTest, AnAnswerAfterTheComponentIsGoneTouchesNothing) {
    Achievement* ac = Create();
    store->hold = true;
    ac->Achieve("Fortune001");
    // The step lets the destruction take effect before the file is read, so the later comparison
    // covers just what the late answer does.
    Destroy(&ac->gameObject());
    fx.Step();
    const std::string before = ReadFile(fx.DataFile("Achievement"));

    store->Release(true);
    fx.Step();
    // The whole text is compared, so a changed flag on any key would show, not just Fortune001.
    EXPECT_EQ(ReadFile(fx.DataFile("Achievement")), before);
    EXPECT_TRUE(log.Contains("after its scene had ended"));
}

TEST_F(AchievementTest, TwoChildrenGetTheFlagFromOneReport) {
    // A child with the flag does not speak for the others: A lacks Level001, so the key is
    // reported although B has it. One report then sets the flag on each child that lacks it, and
    // an empty value counts as lacking.
    WriteDocument(R"(<Achievement><A/><B Level001="1" Level003=""/></Achievement>)");
    Achievement* ac = Create();
    ac->Achieve("Level001");  // only A lacks it
    ac->Achieve("Level003");  // both lack it, one present but empty
    EXPECT_EQ(store->reports, (std::vector<std::string>{"Level001", "Level003"}));
    EXPECT_EQ(FlagsOnDisk("Level001"), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(FlagsOnDisk("Level003"), (std::vector<std::string>{"1", "1"}));
}

TEST_F(AchievementTest, KeysThatCannotBeAttributeNamesAreIgnored) {
    Achievement* ac = Create();
    // Each key would break the XML as an attribute name: empty, with a space, a quote or angle
    // brackets, or starting with a digit. They must not reach the store either, and the document
    // must still parse afterwards.
    for (const char* key : {"", "two words", "a\"b", "1st", "<x>"}) ac->Achieve(key);
    EXPECT_TRUE(store->reports.empty());
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(fx.DataFile("Achievement").c_str()));
}

TEST_F(AchievementTest, AfterTheDocumentIsDeletedAKeyIsReportedAgainAndTheStoreKeepsItsRecord) {
    auto counting = std::make_shared<CountingStore>(fx.data.Path());
    // Replaces the FakeStore from SetUp before any component exists, so both reports go through
    // the counter.
    Services::SetStore(counting);
    Create()->Achieve("VIP002");
    EXPECT_EQ(FlagsOnDisk("VIP002"), std::vector<std::string>{"1"});

    // Signing out drops the game's record only.
    std::filesystem::remove(fx.DataFile("Achievement"));
    // The local store keeps its own record apart from the Achievement document, so removing the
    // document does not touch it.
    EXPECT_TRUE(counting->local.IsReached("VIP002"));

    Create()->Achieve("VIP002");
    // With no document the key looks new and is reported a second time. The flag returning to "1"
    // shows that the store also accepts a key it has already reached.
    EXPECT_EQ(counting->reports, 2);
    EXPECT_EQ(FlagsOnDisk("VIP002"), std::vector<std::string>{"1"});
    EXPECT_TRUE(counting->local.IsReached("VIP002"));
}

}  // namespace
}  // namespace fw
