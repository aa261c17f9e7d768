// Decorations: loading DecorationData.xml (ids, ownership, choices, the values the tables cannot
// hold), unlocking and choosing written back without losing anything, and the list panel.
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Widgets.h"
#include "progression/CreateDecorationModel.h"
#include "progression/DecorationManager.h"
#include "progression/DecorationModel.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

using ::testing::HasSubstr;

// Builds one element as plain text, with a newline at its end. The values are pasted in unescaped,
// so a name must not hold a quote, an ampersand or an angle bracket. The type is an int and the
// rate a string, so a test can write a type like -3 or a rate like "fast".
std::string Decoration(int type, const std::string& name, const std::string& unlock = "1", int quality = 1,
                       const std::string& rate = "0.5") {
    return "<Decoration Type=\"" + std::to_string(type) + "\" Name=\"" + name + "\" Intro=\"" + name +
           " intro\" MultipleRate=\"" + rate + "\" MoveSpeed=\"0.25\" EventRate=\"0.1\" ExpRate=\"0.05\" Quality=\"" +
           std::to_string(quality) + "\" Unlock=\"" + unlock + "\"/>\n";
}

// A test writes its save before it spawns the manager, because the manager has read the file by
// the time SpawnManager returns, with no frame stepped in between.
class DecorationTest : public ::testing::Test {
protected:
    // The folder is created first, since an ofstream does not create missing folders. The
    // temporary stream closes at the end of its statement, so the whole text is on disk before a
    // manager reads it.
    void WriteSave(const std::string& xml) {
        std::filesystem::create_directories(std::filesystem::path(fx.DataFile("DecorationData")).parent_path());
        std::ofstream(fx.DataFile("DecorationData")) << xml;
    }
    // Returns the raw text instead of parsed XML, so spacing and unknown attributes can be
    // compared too. A missing file reads as the empty string.
    std::string SaveText() const {
        std::ifstream in(fx.DataFile("DecorationData"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Adds another manager, which reads the file as it stands now, and leaves earlier ones in
    // place. Calling it again is how a test looks at what was really saved. Gives null when the
    // object or its component was not created.
    DecorationManager* SpawnManager() {
        GameObject* o = fx.Spawn(R"(<Object name="DecorationManager"><DecorationManager/></Object>)");
        return o ? o->GetComponent<DecorationManager>() : nullptr;
    }

    // Googletest builds a new fixture object per test, so engine and data do not carry over from
    // one test to the next.
    test::TestEngine fx;
};

// Types are interleaved on purpose: A1, A2 and A3 are the first, third and fifth elements but get
// ids 1, 2 and 3 of type 1, because B1 and D1 do not advance that count.
TEST_F(DecorationTest, IdsFollowDocumentOrderWithinEachTypeAndOwnershipReadsUnlock) {
    WriteSave("<DecorationData>\n<Total Type=\"4\"/>\n" + Decoration(1, "A1", "0") + Decoration(2, "B1", "1") +
              Decoration(1, "A2", "") + Decoration(4, "D1", "yes", 5) + Decoration(1, "A3", "1", 3) +
              "<Choose C1=\"3\" C2=\"1\" C3=\"1\" C4=\"1\"/>\n</DecorationData>\n");
    DecorationManager* dm = SpawnManager();
    ASSERT_NE(dm, nullptr);

    EXPECT_EQ(dm->Total, 5);
    EXPECT_EQ(dm->TypeTotal, 4);
    EXPECT_EQ(dm->RealTotal[1], 3);
    EXPECT_EQ(dm->RealTotal[2], 1);
    EXPECT_EQ(dm->RealTotal[3], 0);
    EXPECT_EQ(dm->D[1][1].Name, "A1");
    EXPECT_EQ(dm->D[1][2].Name, "A2");
    EXPECT_EQ(dm->D[1][3].Name, "A3");
    EXPECT_EQ(dm->D[4][1].Name, "D1");
    // The sprite path is made from type and id, not read from the file. Putting a decoration in
    // the middle of its type would therefore shift the art of those after it.
    EXPECT_EQ(dm->D[1][3].Spr, "Material/1/3");
    EXPECT_EQ(dm->D[4][1].Spr, "Material/4/1");
    EXPECT_FLOAT_EQ(dm->D[2][1].MoveSpeed, 0.25f);
    // "0" is the only locked text; the empty text and any other text mean owned.
    EXPECT_FALSE(dm->D[1][1].Unlock);
    EXPECT_TRUE(dm->D[1][2].Unlock);
    EXPECT_TRUE(dm->D[4][1].Unlock);
    ASSERT_NE(dm->Chosen(1), nullptr);
    EXPECT_EQ(dm->Chosen(1)->Name, "A3");
    EXPECT_EQ(dm->Chosen(3), nullptr);  // C3 names no decoration of type 3
    EXPECT_EQ(dm->QualityColor(5), (Color{1, 1, 0, 1}));
    EXPECT_EQ(dm->QualityColor(3), (Color{0, 0, 1, 1}));
}

// The file is read from top to bottom. The choices come while the type count is still 0, so none
// is taken, and the later Total does not go back for them. Id 0 stands for no choice.
TEST_F(DecorationTest, ChoicesBeforeTheTypeCountReadNothing) {
    WriteSave("<DecorationData>\n<Choose C1=\"1\" C2=\"1\" C3=\"1\" C4=\"1\"/>\n<Total Type=\"4\"/>\n" +
              Decoration(1, "A1") + "</DecorationData>\n");
    DecorationManager* dm = SpawnManager();
    EXPECT_EQ(dm->TypeTotal, 4);
    EXPECT_EQ(dm->Choose[1], 0);
    EXPECT_EQ(dm->Chosen(1), nullptr);
}

// Beyond, Zero and Negative are dropped whole, which leaves OddQuality and B2 as ids 1 and 2 of
// type 2. That makes C2="2" the one valid choice.
TEST_F(DecorationTest, ValuesOutsideTheTablesAreIgnoredWithALogLineAndTheFileKept) {
    const std::string file = "<DecorationData>\n<Total  Type=\"4\"/>\n" + Decoration(5, "Beyond") +
                             Decoration(0, "Zero") + Decoration(-3, "Negative") + Decoration(2, "OddQuality", "1", 9) +
                             Decoration(2, "B2") + "<Choose C1=\"0\" C2=\"2\" C3=\"100\" C4=\"-1\"/>\n</DecorationData>\n";
    WriteSave(file);
    Log::Capture log;
    DecorationManager* dm = SpawnManager();

    EXPECT_EQ(dm->Total, 2);
    EXPECT_EQ(dm->RealTotal[2], 2);
    EXPECT_EQ(dm->D[2][2].Name, "B2");
    // A bad quality does not cost the decoration its place: 9 becomes 0, which draws white, and B2
    // still gets id 2.
    EXPECT_EQ(dm->D[2][1].Quality, 0);
    EXPECT_EQ(dm->QualityColor(dm->D[2][1].Quality), Color::White());
    EXPECT_EQ(dm->Choose[1], 0);
    EXPECT_EQ(dm->Choose[2], 2);
    EXPECT_EQ(dm->Choose[3], 0);
    EXPECT_EQ(dm->Choose[4], 0);
    for (int type : {0, 1, 3, 4, 5}) EXPECT_EQ(dm->Chosen(type), nullptr) << "type " << type;
    for (const char* what : {"Beyond", "Zero", "Negative", "quality 9", "Choose C1", "Choose C3", "Choose C4"})
        EXPECT_TRUE(log.Contains(what)) << what << ": " << testing::PrintToString(log.Lines());
    // Saving writes empty elements with a space before the slash, as a later test expects, so a
    // mere rewrite of this file would show up here.
    EXPECT_EQ(SaveText(), file);

    // A type count the table cannot hold is ignored too, and with it every choice.
    WriteSave("<DecorationData>\n<Total Type=\"9\"/>\n" + Decoration(1, "A1") +
              "<Choose C1=\"1\"/>\n</DecorationData>\n");
    // The second manager lives in the same engine and the capture is still open, so its lines join
    // the earlier ones. The decoration still loads without a type count; the choice does not.
    dm = SpawnManager();
    EXPECT_EQ(dm->TypeTotal, 0);
    EXPECT_EQ(dm->RealTotal[1], 1);
    EXPECT_EQ(dm->Chosen(1), nullptr);
    EXPECT_TRUE(log.Contains("Total Type 9"));
}

// Ids start at 1, so a table row of kIds = 100 places holds 99 decorations. M100 and M101 are
// skipped, and the total is 99 of type 3 plus A1, which is 100.
TEST_F(DecorationTest, NoMoreThanNinetyNineDecorationsOfOneType) {
    std::string file = "<DecorationData>\n<Total Type=\"4\"/>\n";
    for (int i = 1; i <= 101; ++i) file += Decoration(3, "M" + std::to_string(i));
    file += Decoration(1, "A1") + "</DecorationData>\n";
    WriteSave(file);
    Log::Capture log;
    DecorationManager* dm = SpawnManager();
    EXPECT_EQ(dm->RealTotal[3], DecorationManager::kIds - 1);
    EXPECT_EQ(dm->D[3][99].Name, "M99");
    EXPECT_EQ(dm->RealTotal[1], 1);  // loading goes on after the skipped ones
    EXPECT_EQ(dm->Total, 100);
    // One line for all the extra ones, however many the file holds.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& l) { return l.find("more than 99 decorations of type 3") != std::string::npos; }),
              1);
}

// The bad element stands between two good ones, so A1 comes before the failure. Everything read
// from the file must give way to the default, not be mixed with it.
TEST_F(DecorationTest, AnUnreadableValueKeepsTheFileAndPlaysFromTheDefault) {
    const struct {
        const char* what;
        std::string bad;
    } cases[] = {
        {"non-numeric rate", Decoration(1, "Bad", "1", 1, "fast")},
        {"non-numeric type", "<Decoration Type=\"one\" Name=\"Bad\"/>\n"},
        {"missing name", "<Decoration Type=\"1\" Intro=\"\" MultipleRate=\"0\" MoveSpeed=\"0\" EventRate=\"0\" "
                         "ExpRate=\"0\" Quality=\"1\" Unlock=\"1\"/>\n"},
        {"non-numeric choice", "<Choose C1=\"first\" C2=\"1\" C3=\"1\" C4=\"1\"/>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An engine for each case keeps the set-aside copies apart; with a shared one the list
        // compared below would grow from case to case.
        test::TestEngine engine;
        std::filesystem::create_directories(engine.data.Path() + "/Data");
        const std::string file = "<DecorationData>\n<Total  Type=\"4\"/>\n" + Decoration(1, "A1", "0") + c.bad +
                                 Decoration(1, "A2") + "<Choose C1=\"2\" C2=\"1\" C3=\"1\" C4=\"1\"/>\n</DecorationData>\n";
        std::ofstream(engine.DataFile("DecorationData")) << file;
        Log::Capture log;
        GameObject* o = engine.Spawn(R"(<Object name="DecorationManager"><DecorationManager/></Object>)");
        DecorationManager* dm = o->GetComponent<DecorationManager>();

        EXPECT_TRUE(log.Contains("DecorationData.xml: element ")) << testing::PrintToString(log.Lines());
        EXPECT_EQ(engine.SetAsideCopies("DecorationData"), std::vector<std::string>{file}) << "kept byte for byte";
        // The shipped decorations, from the default; a choice made now is kept.
        EXPECT_GT(dm->RealTotal[1], 2);
        // A1 was the first decoration of the unreadable file, so finding it here would mean a
        // half-read table was kept.
        EXPECT_NE(dm->D[1][1].Name, "A1");
        dm->ChangeChoose(1, 2);
        // Reading the choice through a second manager shows that it reached the file and not just
        // the memory of the first.
        GameObject* again = engine.Spawn(R"(<Object name="Again"><DecorationManager/></Object>)");
        EXPECT_EQ(again->GetComponent<DecorationManager>()->Choose[1], 2);
    }
}

// The save carries a comment, unknown attributes and an unknown element, which must all outlive an
// unlock and a choice.
TEST_F(DecorationTest, UnlockingAndChoosingRewriteOnlyTheirAttributes) {
    WriteSave("<?xml version=\"1.0\"?>\n<!-- kept -->\n<DecorationData Build=\"7\">\n<Total Type=\"4\"/>\n" +
              Decoration(1, "A1") + Decoration(1, "A2", "0") +
              "<Decoration Type=\"2\" Name=\"B1\" Intro=\"i\" MultipleRate=\"0\" MoveSpeed=\"0\" EventRate=\"0\" "
              "ExpRate=\"0\" Quality=\"2\" Unlock=\"0\" Note=\"keep me\"/>\n"
              "<Extra Value=\"x\"><Child/></Extra>\n<Choose C1=\"1\" C2=\"1\" C3=\"1\" C4=\"1\" Old=\"5\"/>\n</DecorationData>\n");
    DecorationManager* dm = SpawnManager();
    dm->UnlockDecoration(2, 1);
    // A2 is locked and can still be chosen: this call does not check ownership, and the Unlock="0"
    // expected below shows that choosing does not grant it either.
    dm->ChangeChoose(1, 2);

    const std::string after = SaveText();
    EXPECT_THAT(after, HasSubstr("<!-- kept -->"));
    EXPECT_THAT(after, HasSubstr("Build=\"7\""));
    EXPECT_THAT(after, HasSubstr("Note=\"keep me\""));
    EXPECT_THAT(after, HasSubstr("<Extra Value=\"x\">"));
    EXPECT_THAT(after, HasSubstr("<Child />"));
    EXPECT_THAT(after, HasSubstr("<Choose C1=\"2\" C2=\"1\" C3=\"1\" C4=\"1\" Old=\"5\" />"));
    EXPECT_THAT(after, HasSubstr("Name=\"A2\" Intro=\"A2 intro\" MultipleRate=\"0.5\" MoveSpeed=\"0.25\" "
                                 "EventRate=\"0.1\" ExpRate=\"0.05\" Quality=\"1\" Unlock=\"0\""));

    // The next scene's manager reads the changes back.
    DecorationManager* next = SpawnManager();
    EXPECT_TRUE(next->D[2][1].Unlock);
    EXPECT_FALSE(next->D[1][2].Unlock);
    EXPECT_EQ(next->Choose[1], 2);

    // Types and ids that name no decoration write nothing at all.
    const std::string before = SaveText();
    // The marker is added after the manager loaded the file, so a write made from what that
    // manager holds would lose it.
    WriteSave(before + "<!-- untouched -->");
    // Type 1 has two decorations, so id 3 is just past the last, and 100 is just past the table
    // row. Type 3 is valid but empty. The first pair is spelt out so that the compiler can deduce
    // the list's type.
    for (auto [type, id] : {std::pair{0, 1}, {5, 1}, {-1, 1}, {1, 0}, {1, 3}, {1, 100}, {3, 1}}) {
        next->UnlockDecoration(type, id);
        next->ChangeChoose(type, id);
    }
    EXPECT_EQ(SaveText(), before + "<!-- untouched -->");
    EXPECT_EQ(next->Choose[1], 2);
}

// The missing element has to be created, and behind the Total element, since choices that come
// before the type count are not read.
TEST_F(DecorationTest, AChoiceReachesAFileWithoutAChooseElement) {
    WriteSave("<DecorationData>\n<Total Type=\"4\"/>\n" + Decoration(3, "M1") + Decoration(3, "M2") +
              "</DecorationData>\n");
    SpawnManager()->ChangeChoose(3, 2);
    EXPECT_EQ(SpawnManager()->Choose[3], 2);
}

// The default becomes the first save: it must load whole, give every type its first look owned
// and chosen, and every decoration its icon and material.
TEST_F(DecorationTest, TheShippedDefaultLoadsWholeWithEveryIconAndMaterial) {
    // The capture opens before the manager is spawned, because the lines checked at the end would
    // be logged during loading. No save is written here, so the default is what loads.
    Log::Capture log;
    DecorationManager* dm = SpawnManager();
    EXPECT_TRUE(dm->xml.readable) << dm->xml.error;
    EXPECT_EQ(dm->TypeTotal, 4);
    EXPECT_EQ(dm->RealTotal[1], 5);
    EXPECT_EQ(dm->RealTotal[2], 4);
    EXPECT_EQ(dm->RealTotal[3], 4);
    EXPECT_EQ(dm->RealTotal[4], 4);
    std::set<int> qualities;
    std::set<std::string> names;
    for (int type = 1; type <= 4; ++type) {
        ASSERT_NE(dm->Chosen(type), nullptr);
        EXPECT_EQ(dm->Choose[type], 1);
        EXPECT_TRUE(dm->Chosen(type)->Unlock);
        for (int id = 1; id <= dm->RealTotal[type]; ++id) {
            // The qualified name is needed because the helper function Decoration hides the type
            // of the same name in this namespace.
            const fw::Decoration& d = dm->D[type][id];
            SCOPED_TRACE(d.Spr);
            qualities.insert(d.Quality);
            names.insert(d.Name);
            EXPECT_TRUE(Resources::SpriteFile(d.Spr));
            EXPECT_TRUE(Resources::LoadMaterial(d.Spr));
        }
    }
    EXPECT_EQ(qualities, (std::set<int>{1, 2, 3, 4, 5}));
    // The shipped counts add up to 5 + 4 + 4 + 4 = 17. Two decorations sharing a name would leave
    // 16 names in the set.
    EXPECT_EQ(static_cast<int>(names.size()), dm->Total);  // unlocks are written by name
    EXPECT_TRUE(std::filesystem::exists(fx.DataFile("DecorationData")));
    EXPECT_FALSE(log.Contains("ignored")) << testing::PrintToString(log.Lines());
}

// ---- The list panel

class DecorationListTest : public DecorationTest {
protected:
    // The manager is spawned before the list that shows its decorations. No save is written, so
    // the shipped default is listed unless a test wrote one. Another call adds a new canvas and
    // points dm and list at the new objects.
    void OpenList(int type) {
        dm = SpawnManager();
        list = fx.Spawn(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="List"><RectTransform size="0,0"/><CreateDecorationModel Type=")" +
                        std::to_string(type) + R"(" ViewTop="900" ViewHeight="1800"/></Object></Object>)")
                   ->transform()
                   .Find("List")
                   ->gameObject()
                   .GetComponent<CreateDecorationModel>();
        fx.Step(2);  // the panel fills at its first frame, the entries refresh at theirs
    }
    // Collects entries in child order, hidden ones included, so an index stays tied to the same
    // decoration while the list scrolls.
    std::vector<DecorationModel*> Entries() const {
        std::vector<DecorationModel*> out;
        for (Transform* child : list->transform().Children())
            if (auto* m = child->gameObject().GetComponent<DecorationModel>()) out.push_back(m);
        return out;
    }
    static std::string Caption(const DecorationModel& m) { return m.BT->text; }

    DecorationManager* dm = nullptr;
    CreateDecorationModel* list = nullptr;
};

TEST_F(DecorationListTest, OneEntryPerDecorationWithItsTextsAndState) {
    OpenList(1);
    const auto entries = Entries();
    ASSERT_EQ(static_cast<int>(entries.size()), 5);
    // An entry is 850 high, so five make 4250.
    EXPECT_EQ(list->GetComponent<RectTransform>()->size, (Vector2{0, 5 * 850}));

    const DecorationModel& third = *entries[2];
    EXPECT_EQ(third.Id, 3);
    ASSERT_GE(third.T.size(), 6u);
    EXPECT_EQ(third.T[0]->text, dm->D[1][3].Name);
    EXPECT_EQ(third.T[0]->color, dm->C[dm->D[1][3].Quality]);
    EXPECT_EQ(third.T[1]->text, dm->D[1][3].Intro);
    // These four texts are fixed values from the shipped default, while name and intro are
    // compared with the manager. Changing the third decoration of type 1 there means changing them
    // here.
    EXPECT_EQ(third.T[2]->text, "每秒分数提升:400");
    EXPECT_EQ(third.T[3]->text, "速度提升:0.1");
    EXPECT_EQ(third.T[4]->text, "特殊事件提升:5%");
    EXPECT_EQ(third.T[5]->text, "经验提升:5%");
    EXPECT_EQ(third.I[1]->sprite, "Material/1/3");

    // Chosen, owned; the third entry is below the two the view holds, so it is hidden.
    EXPECT_EQ(Caption(*entries[0]), "已选中");
    EXPECT_EQ(entries[0]->BT->color, Color::Highlight());
    EXPECT_FALSE(entries[0]->B->interactable);
    EXPECT_EQ(Caption(*entries[1]), "选用");
    EXPECT_EQ(entries[1]->BT->color, Color::Green());
    EXPECT_TRUE(entries[1]->B->interactable);
    // Two entries take 1700 of the 1800 high view. The 100 left would show a strip of the third,
    // so it is hidden whole.
    EXPECT_FALSE(third.gameObject().ActiveSelf()) << "no entry shows half under the footer";

    entries[1]->B->Click();
    // The click changes the choice, but both captions follow when the entries refresh in the next
    // frame.
    fx.Step();
    EXPECT_EQ(Caption(*entries[1]), "已选中");
    EXPECT_EQ(Caption(*entries[0]), "选用");
    EXPECT_THAT(SaveText(), HasSubstr("C1=\"2\""));

    // Not owned, once scrolled into view.
    list->Scroll(1);
    fx.Step();
    // One step moves the view to 850 through 2650 of the list. The first entry ends at 850 and is
    // out; the third spans 1700 to 2550 and now fits whole.
    EXPECT_FALSE(entries[0]->gameObject().ActiveSelf());
    EXPECT_TRUE(third.gameObject().ActiveSelf());
    EXPECT_EQ(Caption(third), "未拥有");
    EXPECT_EQ(third.BT->color, Color::Red());
    EXPECT_FALSE(third.B->interactable);

    // An unlock while the list is open turns the entry into a choice on the next frame.
    dm->UnlockDecoration(1, 3);
    fx.Step();
    EXPECT_EQ(Caption(third), "选用");
    EXPECT_TRUE(third.B->interactable);
}

TEST_F(DecorationListTest, ScrollingStopsAtEitherEndOfTheList) {
    OpenList(2);  // four entries: 3400 high in a 1800 high view
    const float top = list->transform().localPosition.y;
    // The position is that of the list's centre: 900 - 1700 = -800 puts its upper edge at 900, the
    // top of the view.
    EXPECT_FLOAT_EQ(top, 900 - 3400 / 2.f);
    list->Scroll(1);
    EXPECT_FLOAT_EQ(list->transform().localPosition.y, top + 850);
    list->Scroll(10);
    // The limit is 3400 - 1800 = 1600 from the start, not a multiple of 850. A second full step
    // would reach 1700, so the last one is cut short to end flush with the view.
    EXPECT_FLOAT_EQ(list->transform().localPosition.y, top + 3400 - 1800);
    list->Scroll(-10);
    EXPECT_FLOAT_EQ(list->transform().localPosition.y, top);
    // A console may scroll by any int.
    list->Scroll(INT_MAX);
    // INT_MAX times 850 does not fit an int, so the limit has to hold for step counts whose
    // distance would overflow.
    EXPECT_FLOAT_EQ(list->transform().localPosition.y, top + 3400 - 1800);
    list->Scroll(INT_MIN);
    EXPECT_FLOAT_EQ(list->transform().localPosition.y, top);
}

TEST_F(DecorationListTest, ATypeThatDoesNotExistListsNothing) {
    // 0 is below the first type, 5 just above the last, and 99 far outside. The list must stay
    // empty with no height instead of reading beyond the tables.
    for (int type : {0, 5, 99}) {
        OpenList(type);
        EXPECT_TRUE(Entries().empty()) << type;
        EXPECT_EQ(list->GetComponent<RectTransform>()->size, (Vector2{0, 0}));
    }
}

}  // namespace
}  // namespace fw
