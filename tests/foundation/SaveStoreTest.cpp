/*
 * Tests the save-file store on real files in a temporary folder. A test opens a document, changes
 * its XML tree in memory and saves it; the result is then judged from the bytes on disk or through
 * a second store, which stands for a restart. Defaults come from a map the test can edit, and log
 * lines are captured so that refusals can be checked. Failures are injected through replacement
 * file operations, and one test kills real child processes while they write. The injected faults
 * count file steps, so an extra open or save in a test can move them.
 */
#include "foundation/SaveStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"
#include "tests/foundation/FaultyFileOps.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using Step = test::FaultyFileOps::Step;

// Written the way the store writes, so a freshly created file equals it byte for byte.
constexpr const char* kBasicStat =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<BasicStat>\n"
    "  <Coin value=\"0\" />\n"
    "  <Gem value=\"5\" />\n"
    "</BasicStat>\n";

// Owns one folder under /tmp and deletes it with its contents on destruction. Copying is disabled
// because a second owner would delete the folder while the first still uses it.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // path_ is taken only after the call succeeds.
        char pattern[] = "/tmp/forkway-savestore-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing; destructors are
        // noexcept by default, so an exception here would end the test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Makes the parent folder first and replaces existing contents. The stream is a temporary, so it
// is flushed and closed before the function returns and a store can read the whole file.
void WriteBytes(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Directory order is unspecified, so names are sorted for comparison. Hidden names are included,
// which is how tests notice leftover temporary files. A missing folder throws.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the process id of a child that has already ended. The wait matters: an unreaped child
// still occupies its id and would look alive. _exit keeps the child from running the test
// program's own cleanup.
pid_t DeadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class SaveStoreTest : public ::testing::Test {
  protected:
    SaveStore MakeStore(std::shared_ptr<FileOps> files = nullptr) {
        return SaveStore(DataDir(), Resources(), std::move(files));
    }
    // The lookup runs when the store asks, not when the store is made, so a test may change
    // resources in between. The callback holds this, so a store must not outlive the fixture.
    // asked records the paths in order, including those not found.
    SaveStore::ResourceText Resources() {
        return [this](std::string_view path) -> std::optional<std::string> {
            asked.emplace_back(path);
            const auto it = resources.find(path);
            if (it == resources.end()) return std::nullopt;
            return it->second;
        };
    }
    std::string DataDir() const { return dir.Path() + "/persistent"; }
    std::string Target() const { return DataDir() + "/Data/BasicStat.xml"; }
    // The coin as a new store reads it back from disk.
    int StoredCoin() {
        // A missing file is created from the default by this very Open, so 0 can mean either a
        // stored 0 or no file before the call.
        SaveDocument doc = MakeStore().Open("BasicStat");
        return ReadInt(doc, doc.Root("BasicStat").child("Coin"), "value");
    }

    TempDir dir;
    Log::Capture log;
    std::map<std::string, std::string, std::less<>> resources{{"Data/BasicStat", kBasicStat}};
    std::vector<std::string> asked;
};

// Returns a handle into doc's tree, so setting it changes memory only and doc must outlive it. If
// the root or Coin is missing the handle is empty and set_value does nothing.
pugi::xml_attribute CoinValue(SaveDocument& doc) {
    return doc.Root("BasicStat").child("Coin").attribute("value");
}

TEST_F(SaveStoreTest, FirstOpenWritesTheDefaultAndLaterOpensReadTheFile) {
    SaveStore store = MakeStore();
    SaveDocument doc = store.Open("BasicStat");
    ASSERT_TRUE(doc.readable) << doc.error;
    EXPECT_EQ(doc.name, "BasicStat");
    EXPECT_EQ(doc.path, Target());
    EXPECT_EQ(ReadBytes(Target()), kBasicStat);
    EXPECT_EQ(asked, std::vector<std::string>{"Data/BasicStat"});

    CoinValue(doc).set_value(7);
    ASSERT_TRUE(store.Save(doc));

    // The default now says 100 while the file says 7, so reading 7 proves the file won; asked
    // staying at one entry shows that the second store did not look at the default.
    resources["Data/BasicStat"] = "<BasicStat><Coin value=\"100\" /></BasicStat>";
    EXPECT_EQ(StoredCoin(), 7);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(NamesIn(DataDir() + "/Data"), std::vector<std::string>{"BasicStat.xml"});
}

TEST_F(SaveStoreTest, WhatTheOwnerDoesNotReadSurvivesASave) {
    // No declaration, a comment, an unknown element and a sibling differing only in case.
    WriteBytes(Target(),
               "<BasicStat version=\"3\">\n"
               "  <!-- tuned by hand -->\n"
               "  <Coin value=\"3\" bonus=\"x\" />\n"
               "  <Unknown a=\"1\"><Deep b=\"2\" /></Unknown>\n"
               "  <coin value=\"99\" />\n"
               "</BasicStat>\n");
    SaveStore store = MakeStore();
    SaveDocument doc = store.Open("BasicStat");
    ASSERT_TRUE(doc.readable) << doc.error;

    std::vector<std::string> names;
    for (pugi::xml_node child : doc.Children("BasicStat")) names.emplace_back(child.name());
    // Comments are left out, and names keep file order and case, so Coin and coin are two
    // elements.
    EXPECT_EQ(names, (std::vector<std::string>{"Coin", "Unknown", "coin"}));

    CoinValue(doc).set_value(4);
    ASSERT_TRUE(store.Save(doc));

    const std::string saved = ReadBytes(Target());
    EXPECT_EQ(saved.find("<?xml"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<!-- tuned by hand -->"), std::string::npos) << saved;
    SaveDocument reread = store.Open("BasicStat");
    const pugi::xml_node root = reread.Root("BasicStat");
    EXPECT_STREQ(root.attribute("version").value(), "3");
    EXPECT_STREQ(root.child("Coin").attribute("value").value(), "4");
    EXPECT_STREQ(root.child("Coin").attribute("bonus").value(), "x");
    EXPECT_STREQ(root.child("coin").attribute("value").value(), "99");
    EXPECT_STREQ(root.child("Unknown").child("Deep").attribute("b").value(), "2");

    // Asking for a root that does not match, here by case alone, also marks the document
    // unreadable, so this comes after the other checks on reread.
    EXPECT_FALSE(reread.Root("basicstat"));
    EXPECT_FALSE(reread.readable);
    EXPECT_NE(reread.error.find("no root element basicstat"), std::string::npos) << reread.error;
}

// What an owner does after Open, before it would change and save the document.
using OwnerCheck = std::function<bool(SaveStore&, SaveDocument&)>;

// owner is null when Open itself refuses the text. It is set when the XML is well-formed and the
// trouble shows only when the owner looks for its root or reads a value.
struct UnreadableCase {
    const char* label;
    const char* file;
    OwnerCheck owner;
    const char* logged;  // besides the file's path
};

// True means that the root is missing and Refuse set the file aside, which tells the caller to
// open the document again.
bool RefuseMissingRoot(SaveStore& store, SaveDocument& doc) {
    return !doc.Root("BasicStat") && store.Refuse(doc, "BasicStat", "root element missing");
}

// Relies on ReadFloat throwing; if the value is accepted the test fails and false is returned. The
// message must start with the path, element and attribute, which rfind at position 0 checks as a
// prefix, before it is passed to Refuse as the reason.
bool RefuseUnusableCoin(SaveStore& store, SaveDocument& doc) {
    const pugi::xml_node coin = doc.Root("BasicStat").child("Coin");
    try {
        ReadFloat(doc, coin, "value");
        ADD_FAILURE() << "ReadFloat accepted " << coin.attribute("value").value();
    } catch (const SaveFormatError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(doc.path + ": element Coin: attribute value: ", 0), 0u) << what;
        return store.Refuse(doc, "Coin", what);
    }
    return false;
}

// The copies the store set aside of BasicStat, by file name.
std::map<std::string, std::string> SetAside(const std::string& folder) {
    std::map<std::string, std::string> copies;
    for (const std::string& name : NamesIn(folder))
        if (name.rfind("BasicStat.xml.refused-", 0) == 0) copies[name] = ReadBytes(folder + "/" + name);
    return copies;
}

TEST_F(SaveStoreTest, ARefusedFileIsKeptAsADatedCopyAndTheDocumentGoesOnFromItsDefault) {
    const UnreadableCase cases[] = {
        {"bad xml", "<BasicStat>\n  <Coin value=\"3\">\n</BasicStat>\n", nullptr, "line 3"},
        {"duplicate attribute", "<BasicStat><Coin value=\"3\" value=\"4\" /></BasicStat>", nullptr,
         "duplicate attribute"},
        {"declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><BasicStat/>", nullptr,
         "declared encoding ISO-8859-1 is not UTF-8"},
        {"bad UTF-8", "<BasicStat><Coin value=\"\xC3\x28\" /></BasicStat>", nullptr, "not well-formed"},
        {"forbidden character", "<BasicStat><Coin value=\"&#1;\" /></BasicStat>", nullptr, "reference to invalid character"},
        {"document type", "<!DOCTYPE BasicStat [<!ENTITY a \"b\">]><BasicStat/>", nullptr, "document type BasicStat"},
        {"root of another case", "<basicstat>\n  <Coin value=\"3\" />\n</basicstat>\n", RefuseMissingRoot,
         "element BasicStat: root element missing"},
        {"empty value", "<BasicStat><Coin value=\"\" /></BasicStat>", RefuseUnusableCoin,
         "element Coin: attribute value"},
        {"word for a number", "<BasicStat><Coin value=\"abc\" /></BasicStat>", RefuseUnusableCoin,
         "element Coin: attribute value"},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        fs::remove_all(DataDir());
        WriteBytes(Target(), c.file);
        SaveStore store = MakeStore();
        // A fixed clock fixes the copy's name: 2026-12-31 01:02:03 becomes the suffix
        // 20261231-010203.
        store.UseClock([] { return *DateTime::FromFields(2026, 12, 31, 1, 2, 3); });

        SaveDocument doc = store.Open("BasicStat");
        // Without an owner the first Open has already set the file aside and moved to the default.
        // With one, the first document still holds the refused text, so it takes Refuse and a
        // second Open to get there.
        if (c.owner) {
            EXPECT_TRUE(c.owner(store, doc)) << "set aside: the owner opens it again";
            EXPECT_FALSE(doc.readable);
            EXPECT_FALSE(store.Save(doc)) << "the refused copy itself is never written";
            doc = store.Open("BasicStat");
        }
        EXPECT_TRUE(log.Contains(Target() + ": ")) << testing::PrintToString(log.Lines());
        EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.Lines());
        const auto copies = SetAside(DataDir() + "/Data");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies.begin()->first, "BasicStat.xml.refused-20261231-010203");
        EXPECT_EQ(copies.begin()->second, c.file) << "kept byte for byte";

        // Play goes on from the default, and new progress is kept.
        ASSERT_TRUE(doc.readable) << doc.error;
        EXPECT_FALSE(store.IsRefused("BasicStat"));
        CoinValue(doc).set_value(11);
        EXPECT_TRUE(store.Save(doc));
        EXPECT_EQ(StoredCoin(), 11);
        EXPECT_EQ(store.TakeNotices(), std::vector<std::string>{"BasicStat.xml.refused-20261231-010203"});
        EXPECT_TRUE(store.TakeNotices().empty()) << "told once";
    }
}

// The file and the default are both unusable here. The first refusal sets the file aside and
// returns true; the second meets a document with created set and returns false, leaving one copy.
// Returning true again would send an owner that reopens on true round the same default without
// end. The name stays refused until ForgetRefusals.
TEST_F(SaveStoreTest, ADefaultThatItsOwnerRefusesIsNotSetAsideAgain) {
    resources["Data/BasicStat"] = "<BasicStat><Coin value=\"abc\" /></BasicStat>";
    WriteBytes(Target(), "<BasicStat><Coin value=\"abc\" /></BasicStat>");
    SaveStore store = MakeStore();
    SaveDocument doc = store.Open("BasicStat");
    ASSERT_TRUE(RefuseUnusableCoin(store, doc));
    SaveDocument fresh = store.Open("BasicStat");
    EXPECT_TRUE(fresh.created);
    EXPECT_FALSE(RefuseUnusableCoin(store, fresh)) << "the default is refused for the scene, not set aside";
    EXPECT_TRUE(store.IsRefused("BasicStat"));
    EXPECT_EQ(SetAside(DataDir() + "/Data").size(), 1u);
    store.ForgetRefusals();
    EXPECT_FALSE(store.IsRefused("BasicStat"));
}

TEST_F(SaveStoreTest, MalformedFileErrorGivesLineAndColumn) {
    // The unquoted 3 is the fifteenth character of the second line, counting from 1, which is the
    // position the message must give.
    WriteBytes(Target(), "<BasicStat>\n  <Coin value=3 />\n</BasicStat>\n");
    const SaveDocument doc = MakeStore().Open("BasicStat");
    EXPECT_TRUE(log.Contains(Target() + ": not well-formed XML: ")) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("at line 2, column 15")) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(doc.created) << "the default took its place";
}

// With no usable default there is nothing to start from: Open returns an unreadable document that
// still carries its name and path, Save refuses it, and no file appears that a later run could
// take for real progress.
TEST_F(SaveStoreTest, MissingOrBrokenDefaultWritesNothing) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"missing", std::nullopt},
        {"malformed", "<BasicStat><Coin></BasicStat>"},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        log.Clear();
        if (text)
            resources["Data/BasicStat"] = *text;
        else
            resources.erase("Data/BasicStat");
        SaveStore store = MakeStore();
        SaveDocument doc = store.Open("BasicStat");
        EXPECT_FALSE(doc.readable);
        EXPECT_EQ(doc.name, "BasicStat");
        EXPECT_EQ(doc.path, Target());
        EXPECT_NE(doc.error.find("Data/BasicStat"), std::string::npos) << doc.error;
        EXPECT_TRUE(log.Contains("Data/BasicStat")) << testing::PrintToString(log.Lines());
        EXPECT_FALSE(store.Save(doc));
        EXPECT_FALSE(fs::exists(Target()));
    }
}

TEST_F(SaveStoreTest, TablesAreReadOnly) {
    resources["Tables/Shop"] = "<Shop><Item id=\"1\" /><!-- x --><Item id=\"2\" /></Shop>";
    resources["Tables/Broken"] = "<Shop><Item id=\"1\"></Shop>";
    SaveStore store = MakeStore();

    // A table comes straight from the resources, so its name is the resource path and its file
    // path is empty. With no file behind it Save returns false, and not even the data folder is
    // made.
    SaveDocument shop = store.OpenTable("Tables/Shop");
    ASSERT_TRUE(shop.readable) << shop.error;
    EXPECT_EQ(shop.name, "Tables/Shop");
    EXPECT_EQ(shop.path, "");
    EXPECT_EQ(shop.Children("Shop").size(), 2u);
    EXPECT_FALSE(store.Save(shop));
    EXPECT_FALSE(fs::exists(DataDir()));

    for (const char* path : {"Tables/Missing", "Tables/Broken"}) {
        SCOPED_TRACE(path);
        log.Clear();
        const SaveDocument table = store.OpenTable(path);
        EXPECT_FALSE(table.readable);
        EXPECT_EQ(table.name, path);
        EXPECT_TRUE(log.Contains(path)) << testing::PrintToString(log.Lines());
    }
}

TEST_F(SaveStoreTest, NumberReadersAreStrictAndNameWhereTheyFailed) {
    // The odd but accepted cases are here too: a space before 2.5 is allowed, and 9000000000 is
    // past the 32-bit limit of 2147483647 but fits 64 bits. ReadInt must refuse that value rather
    // than cut it down.
    WriteBytes(
        Target(),
        "<BasicStat><Coin i=\"42\" big=\"9000000000\" f=\" 2.5\" empty=\"\" word=\"abc\" /></BasicStat>");
    SaveDocument doc = MakeStore().Open("BasicStat");
    const pugi::xml_node coin = doc.Root("BasicStat").child("Coin");
    EXPECT_EQ(ReadInt(doc, coin, "i"), 42);
    EXPECT_EQ(ReadInt64(doc, coin, "big"), 9000000000);
    EXPECT_EQ(ReadFloat(doc, coin, "f"), 2.5f);
    EXPECT_EQ(ReadText(coin, "word"), "abc");
    // An absent attribute gives empty text here, while the number readers throw for it.
    EXPECT_EQ(ReadText(coin, "absent"), "");

    const std::pair<const char*, std::function<void(const char*)>> readers[] = {
        {"ReadInt", [&](const char* a) { ReadInt(doc, coin, a); }},
        {"ReadInt64", [&](const char* a) { ReadInt64(doc, coin, a); }},
        {"ReadFloat", [&](const char* a) { ReadFloat(doc, coin, a); }},
    };
    for (const auto& [reader, read] : readers) {
        for (const char* attribute : {"empty", "word", "absent"}) {
            SCOPED_TRACE(std::string(reader) + " " + attribute);
            try {
                read(attribute);
                ADD_FAILURE() << "no SaveFormatError";
            } catch (const SaveFormatError& e) {
                const std::string expected = Target() + ": element Coin: attribute " + attribute + ": ";
                EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
                EXPECT_GT(std::string(e.what()).size(), expected.size()) << "says why";
            }
        }
    }
    EXPECT_THROW(ReadInt(doc, coin, "big"), SaveFormatError);
}

// The writers are the readers' mirror: every extreme an owner may hold in memory is written as
// a value the strict readers take back, and a saved document reopens readable.
TEST_F(SaveStoreTest, WrittenExtremesReadBack) {
    using Limits = std::numeric_limits<float>;
    const float floats[] = {Limits::max(),        -Limits::max(), Limits::infinity(), -Limits::infinity(),
                            Limits::quiet_NaN(),  Limits::min(),  Limits::denorm_min(), -0.f,
                            NumberText::kLargestSavedFloat, 0.35f};
    const std::int64_t ints[] = {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), 0};
    SaveStore store = MakeStore();
    SaveDocument doc = store.Open("BasicStat");
    pugi::xml_node root = doc.Root("BasicStat");
    for (std::size_t i = 0; i < std::size(floats); ++i)
        WriteFloat(root.append_child("F"), "Value", floats[i]);
    for (std::int64_t v : ints) WriteInt(root.append_child("I"), "Value", v);
    ASSERT_TRUE(store.Save(doc));

    SaveDocument again = store.Open("BasicStat");
    ASSERT_TRUE(again.readable) << again.error;
    std::size_t i = 0;
    for (pugi::xml_node f : again.Root("BasicStat").children("F")) {
        SCOPED_TRACE(f.attribute("Value").value());
        // The extremes do not come back as they went in: NaN is written as 0, and infinities and
        // values beyond kLargestSavedFloat are written as that limit with their sign.
        const float expected = std::isnan(floats[i]) ? 0.f
                               : std::clamp(floats[i], -NumberText::kLargestSavedFloat, NumberText::kLargestSavedFloat);
        EXPECT_FLOAT_EQ(ReadFloat(again, f, "Value"), expected);
        ++i;
    }
    // Without this count a file that lost its F elements would pass, since the loop would simply
    // not run.
    EXPECT_EQ(i, std::size(floats));
    i = 0;
    for (pugi::xml_node n : again.Root("BasicStat").children("I")) EXPECT_EQ(ReadInt64(again, n, "Value"), ints[i++]);
}

// Wraps inner in depth elements of one name, on one line and without spaces; depth 0 returns inner
// alone.
std::string Nested(const char* name, int depth, const char* inner = "") {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += std::string("<") + name + ">";
        close = std::string("</") + name + ">" + close;
    }
    return open + inner + close;
}

// Nesting is what makes indentation costly: past the limit a document is refused and kept;
// within it, a save is never much larger than what was read, and saving again changes nothing.
TEST_F(SaveStoreTest, DeepDocumentsAreRefusedAndIndentationNeverBloatsASave) {
    // The root counts as one level, so depth - 1 nested elements make a document of exactly depth
    // levels: the first case sits on the limit and must be accepted, the second is past it.
    for (int depth : {SaveStore::kMaxNesting, 10000}) {
        const std::string text = "<BasicStat>" + Nested("x", depth - 1) + "</BasicStat>";
        WriteBytes(Target(), text);
        SaveStore store = MakeStore();
        SaveDocument doc = store.Open("BasicStat");
        if (depth > SaveStore::kMaxNesting) {
            EXPECT_TRUE(doc.created) << "the default took its place";
            EXPECT_TRUE(log.Contains("nested deeper than")) << testing::PrintToString(log.Lines());
            const auto copies = SetAside(DataDir() + "/Data");
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies.begin()->second, text) << "kept byte for byte";
            fs::remove(DataDir() + "/Data/" + copies.begin()->first);
            continue;
        }
        ASSERT_TRUE(doc.readable) << doc.error;
        ASSERT_TRUE(store.Save(doc));
        // A line at level d indented by two spaces a level carries 2d spaces, so indentation grows
        // with the square of the depth while the text grows in step with it. The bound limits that
        // growth.
        EXPECT_LE(ReadBytes(Target()).size(), 3 * text.size() + 1024);
    }
    // Many small elements at the deepest level allowed, the case indentation costs most.
    std::string wide;
    // One root, two y levels and kMaxNesting - 3 x levels add up to exactly kMaxNesting, repeated
    // 2000 times.
    for (int i = 0; i < 2000; ++i) wide += Nested("y", 2, Nested("x", SaveStore::kMaxNesting - 3).c_str());
    const std::string text = "<BasicStat>" + wide + "</BasicStat>";
    WriteBytes(Target(), text);
    SaveStore store = MakeStore();
    SaveDocument doc = store.Open("BasicStat");
    ASSERT_TRUE(doc.readable) << doc.error;
    ASSERT_TRUE(store.Save(doc));
    // If a save added whitespace that the next one kept and added to, the file would grow with
    // repeated saves; equal bytes show that the first result is stable.
    const std::string once = ReadBytes(Target());
    EXPECT_LE(once.size(), 3 * text.size() + 1024);
    SaveDocument again = store.Open("BasicStat");
    ASSERT_TRUE(store.Save(again));
    EXPECT_EQ(ReadBytes(Target()), once);
}

// Every owner's loop over a document's entries is bounded, whatever the file holds; what is
// not read is still written back.
TEST_F(SaveStoreTest, ChildrenStopAtTheBoundAndTheRestStayInTheFile) {
    // The limit is 1000, as the log text below shows, so the file holds 1500 entries and the last
    // one returned has value 999.
    const int inFile = SaveDocument::kMaxChildren + 500;
    std::string text = "<BasicStat>";
    for (int i = 0; i < inFile; ++i) text += "<Coin value=\"" + std::to_string(i) + "\"/>";
    text += "</BasicStat>";
    WriteBytes(Target(), text);
    SaveStore store = MakeStore();
    SaveDocument doc = store.Open("BasicStat");
    // Cleared so that the single expected line comes from Children and not from Open.
    log.Clear();
    const std::vector<pugi::xml_node> children = doc.Children("BasicStat");
    ASSERT_EQ(children.size(), static_cast<std::size_t>(SaveDocument::kMaxChildren));
    EXPECT_EQ(ReadInt(doc, children.back(), "value"), SaveDocument::kMaxChildren - 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(Target() + ": more than 1000 elements in BasicStat"), std::string::npos)
        << log.Lines()[0];
    WriteInt(children.front(), "value", 42);
    ASSERT_TRUE(store.Save(doc));
    // Read with pugixml directly, because Children would stop at the bound and hide the entries
    // past it.
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(Target().c_str()));
    const auto coins = saved.child("BasicStat").children("Coin");
    EXPECT_EQ(std::distance(coins.begin(), coins.end()), inFile);
    EXPECT_STREQ(saved.child("BasicStat").first_child().attribute("value").value(), "42");
}

// Fails one step of the n-th save after n - 1 good ones.
struct FaultCase {
    const char* label;
    Step step;
    int call;
    const char* logged;
};

class SaveStoreFaultTest : public SaveStoreTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveStoreFaultTest, AFailedStepKeepsTheOldFileAndLeavesNoTemp) {
    const FaultCase& fault = GetParam();
    // The file is made with working file operations first, so the faulty store's Open needs no
    // write and the step counts match the number of saves.
    ASSERT_TRUE(MakeStore().Open("BasicStat").readable);
    auto files = std::make_shared<test::FaultyFileOps>();
    files->FailAt(fault.step, fault.call);
    SaveStore store = MakeStore(files);
    SaveDocument doc = store.Open("BasicStat");

    // For ThirdWrite the saves of 1 and 2 succeed and the save of 1000 fails, so the file must
    // still hold 2.
    for (int good = 1; good < fault.call; ++good) {
        CoinValue(doc).set_value(good);
        ASSERT_TRUE(store.Save(doc)) << "save " << good;
    }
    const std::string before = ReadBytes(Target());
    CoinValue(doc).set_value(1000);
    EXPECT_FALSE(store.Save(doc));
    EXPECT_EQ(ReadBytes(Target()), before);
    EXPECT_EQ(NamesIn(DataDir() + "/Data"), std::vector<std::string>{"BasicStat.xml"});
    EXPECT_TRUE(log.Contains(Target() + ": not saved: " + fault.logged))
        << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("No space left on device")) << testing::PrintToString(log.Lines());

    // The document still holds 1000 in memory, so trying again needs no new Open.
    files->Heal();
    EXPECT_TRUE(store.Save(doc)) << "a failed save does not stick";
    EXPECT_EQ(StoredCoin(), 1000);
}

// The label becomes part of the test name, where googletest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Steps, SaveStoreFaultTest,
                         ::testing::Values(FaultCase{"CreateTemp", Step::CreateTemp, 1, "create temp file"},
                                           FaultCase{"FirstWrite", Step::Write, 1, "write"},
                                           FaultCase{"ThirdWrite", Step::Write, 3, "write"},
                                           FaultCase{"Fsync", Step::SyncFile, 1, "fsync"},
                                           FaultCase{"Close", Step::Close, 1, "close"},
                                           FaultCase{"SecondRename", Step::Rename, 2, "rename"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The folder sync comes after the rename, so when it fails the new bytes are already in place. A
// false from Save therefore does not prove that the old file is still there.
TEST_F(SaveStoreTest, AFailedFolderSyncIsReportedThoughTheFileIsReplaced) {
    ASSERT_TRUE(MakeStore().Open("BasicStat").readable);
    auto files = std::make_shared<test::FaultyFileOps>();
    files->FailAt(Step::SyncDirectory, 1);
    SaveStore store = MakeStore(files);
    SaveDocument doc = store.Open("BasicStat");
    CoinValue(doc).set_value(9);
    EXPECT_FALSE(store.Save(doc));
    EXPECT_TRUE(log.Contains("fsync folder " + DataDir() + "/Data")) << testing::PrintToString(log.Lines());
    EXPECT_NE(ReadBytes(Target()).find("value=\"9\""), std::string::npos);
    EXPECT_EQ(NamesIn(DataDir() + "/Data"), std::vector<std::string>{"BasicStat.xml"});
}

TEST_F(SaveStoreTest, ASaveMakesTheFolderThatIsMissing) {
    // The first open could not make the folder, so the document lives in memory only.
    auto files = std::make_shared<test::FaultyFileOps>();
    // The folder step fails just once, so Open goes on with the default in memory and the later
    // Save, which tries the step again, succeeds.
    files->FailAt(Step::CreateFolder, 1);
    SaveStore store = MakeStore(files);
    SaveDocument doc = store.Open("BasicStat");
    ASSERT_TRUE(doc.readable) << doc.error;
    EXPECT_FALSE(fs::exists(DataDir() + "/Data"));
    CoinValue(doc).set_value(6);
    EXPECT_TRUE(store.Save(doc));
    EXPECT_EQ(StoredCoin(), 6);

    // The folder removed while the game runs.
    fs::remove_all(DataDir() + "/Data");
    CoinValue(doc).set_value(8);
    EXPECT_TRUE(store.Save(doc));
    EXPECT_EQ(StoredCoin(), 8);
    EXPECT_EQ(NamesIn(DataDir() + "/Data"), std::vector<std::string>{"BasicStat.xml"});

    // A folder that still cannot be made is what the log says.
    fs::remove_all(DataDir() + "/Data");
    // FailAt resets the counts, so call 1 is the next attempt to make the folder, whatever came
    // before.
    files->FailAt(Step::CreateFolder, 1);
    EXPECT_FALSE(store.Save(doc));
    EXPECT_TRUE(log.Contains(Target() + ": not saved: create folder " + DataDir() + "/Data"))
        << testing::PrintToString(log.Lines());
}

// Every document's leftovers go when the store opens, not when their own document is next
// opened: a document this session never opens keeps no litter either.
TEST_F(SaveStoreTest, OpeningTheStoreRemovesTempsOfDeadWritersOnly) {
    const std::string data = DataDir() + "/Data/";
    const std::string dead = std::to_string(DeadPid());
    const std::string mine = std::to_string(::getpid());
    WriteBytes(Target(), kBasicStat);
    // Two of these must go: the names that hold both a document name and the id of a dead process.
    // The rest stay because their writer is alive, the id is not a number, the document name is
    // missing, or the name is not a temporary file's.
    for (const std::string& name : {".BasicStat.xml.tmp-" + dead + "-3", ".BasicStat.xml.tmp-" + mine + "-9",
                                    ".Other.xml.tmp-" + dead + "-1", std::string(".BasicStat.xml.tmp-x-1"),
                                    ".tmp-" + dead + "-1", std::string("Notes.txt")})
        WriteBytes(data + name, "<half");

    SaveStore store = MakeStore();
    EXPECT_EQ(NamesIn(data),
              (std::vector<std::string>{".BasicStat.xml.tmp-" + mine + "-9", ".BasicStat.xml.tmp-x-1",
                                        ".tmp-" + dead + "-1", "BasicStat.xml", "Notes.txt"}));
    EXPECT_TRUE(log.Contains(".BasicStat.xml.tmp-" + dead + "-3: removed"))
        << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains(".Other.xml.tmp-" + dead + "-1: removed"));
    EXPECT_TRUE(store.Open("BasicStat").readable);
}

// A FIFO, a folder or a device in a document's place is refused at once and left as it is: the
// game never blocks waiting for a writer that will not come.
TEST_F(SaveStoreTest, ADocumentThatIsNotARegularFileIsRefusedWithoutBlocking) {
    fs::create_directories(DataDir() + "/Data");
    // Opening a FIFO for reading normally waits until some process opens it for writing, so a
    // plain blocking open would hang the test here.
    ASSERT_EQ(::mkfifo(Target().c_str(), 0644), 0);
    SaveStore store = MakeStore();
    SaveDocument doc = store.Open("BasicStat");
    // Unlike a file with bad contents, this one is not set aside and no default takes its place,
    // so the document stays unreadable.
    EXPECT_FALSE(doc.readable);
    EXPECT_NE(doc.error.find("not a regular file"), std::string::npos) << doc.error;
    EXPECT_FALSE(store.Save(doc));
    EXPECT_TRUE(fs::is_fifo(Target()));

    fs::remove(Target());
    fs::create_directories(Target());
    EXPECT_FALSE(store.Open("BasicStat").readable);
    EXPECT_TRUE(fs::is_directory(Target()));
}

// ---- Several documents, one change

class SaveTransactionTest : public SaveStoreTest {
  protected:
    // Purse starts at 10 and BasicStat at 0, so in these tests the pair (10, 0) means unchanged
    // and (7, 1) means paid.
    void SetUp() override { resources["Data/Purse"] = "<Purse><Coin value=\"10\" /></Purse>"; }
    static pugi::xml_attribute Value(SaveDocument& doc, const char* root) {
        return doc.Root(root).child("Coin").attribute("value");
    }
    // Pays 3 from the purse for 1 coin of BasicStat, as one change, through files.
    bool Pay(std::shared_ptr<FileOps> files) {
        SaveStore store = MakeStore(std::move(files));
        SaveDocument purse = store.Open("Purse"), stat = store.Open("BasicStat");
        // From here Save only collects the documents. If a Save returns false, && skips Commit and
        // the destructor abandons the change. It is declared after the store, so it is destroyed
        // first.
        SaveStore::Transaction change(store);
        Value(purse, "Purse").set_value(Value(purse, "Purse").as_int() - 3);
        Value(stat, "BasicStat").set_value(Value(stat, "BasicStat").as_int() + 1);
        return store.Save(purse) && store.Save(stat) && change.Commit();
    }
    std::pair<int, int> Stored() {
        // A new store first deals with a journal it finds, so this reads the state after a
        // restart. It also creates missing files from their defaults, and some tests call it for
        // that effect alone.
        SaveStore store = MakeStore();
        SaveDocument purse = store.Open("Purse"), stat = store.Open("BasicStat");
        return {Value(purse, "Purse").as_int(), Value(stat, "BasicStat").as_int()};
    }
};

TEST_F(SaveTransactionTest, NothingIsWrittenBeforeTheCommitAndAnAbandonedChangeWritesNothing) {
    SaveStore store = MakeStore();
    SaveDocument purse = store.Open("Purse"), stat = store.Open("BasicStat");
    const std::string before = ReadBytes(Target());
    {
        SaveStore::Transaction change(store);
        Value(stat, "BasicStat").set_value(5);
        ASSERT_TRUE(store.Save(stat));
        EXPECT_EQ(ReadBytes(Target()), before);
        // A second Open inside the change sees the pending 5, while Stored, through another store,
        // still reads the disk.
        SaveDocument seen = store.Open("BasicStat");
        EXPECT_EQ(Value(seen, "BasicStat").as_int(), 5) << "inside the change it reads as it will be written";
        {
            SaveStore::Transaction inner(store);  // joins the outer one
            Value(purse, "Purse").set_value(7);
            ASSERT_TRUE(store.Save(purse));
            ASSERT_TRUE(inner.Commit());
        }
        EXPECT_EQ(Stored(), std::make_pair(10, 0)) << "an inner commit writes nothing";
    }
    EXPECT_EQ(Stored(), std::make_pair(10, 0));
    EXPECT_TRUE(store.IsRefused("Purse")) << "an owner without a reload holds a change that did not happen";
    EXPECT_TRUE(log.Contains("the change was abandoned")) << testing::PrintToString(log.Lines());
}

// A kill at every step that changes the disk, then a restart: both documents change or
// neither, and the restart completes a journaled change exactly once.
TEST_F(SaveTransactionTest, AKillAtEveryStepOfACommitLeavesBothOrNeither) {
    int steps = 0;
    // die counts up until a run finishes without reaching it, so the loop finds the number of
    // steps by itself.
    for (int die = 1;; ++die) {
        SCOPED_TRACE("killed at step " + std::to_string(die));
        fs::remove_all(DataDir());
        ASSERT_EQ(Stored(), std::make_pair(10, 0));
        auto files = std::make_shared<test::DyingFileOps>(die);
        // The result is ignored: what counts is the disk after the restart, whatever the dying run
        // reported.
        Pay(files);
        const auto after = Stored();  // the restart: a new store on the same folder
        EXPECT_TRUE(after == std::make_pair(10, 0) || after == std::make_pair(7, 1)) << after.first << "," << after.second;
        EXPECT_FALSE(fs::exists(DataDir() + "/Data/" + SaveStore::kJournalFile));
        EXPECT_EQ(Stored(), after) << "completing is done once";
        if (!files->Died()) {
            EXPECT_EQ(after, std::make_pair(7, 1));
            steps = files->Steps();
            break;
        }
    }
    EXPECT_GE(steps, 14) << "a journal and two documents, each written in its steps";
}

TEST_F(SaveTransactionTest, AWriteThatFailsPutsTheFirstDocumentBackAndTheOwnerReadsItAgain) {
    Stored();
    for (const int rename : {2, 3}) {  // the journal is the first rename, the documents follow
        SCOPED_TRACE("rename " + std::to_string(rename));
        auto files = std::make_shared<test::FaultyFileOps>();
        SaveStore store = MakeStore(files);
        SaveDocument purse = store.Open("Purse"), stat = store.Open("BasicStat");
        int reloads = 0;
        purse.reload = [&] { ++reloads; };
        // Set after the opens, since FailAt restarts the counts. With 2 the first document's
        // rename fails and neither has been replaced; with 3 one document is already replaced and
        // must be put back.
        files->FailAt(Step::Rename, rename);
        SaveStore::Transaction change(store);
        Value(purse, "Purse").set_value(1);
        Value(stat, "BasicStat").set_value(9);
        ASSERT_TRUE(store.Save(purse) && store.Save(stat));
        EXPECT_FALSE(change.Commit());
        EXPECT_EQ(Stored(), std::make_pair(10, 0));
        EXPECT_EQ(reloads, 1);
        EXPECT_FALSE(store.IsRefused("Purse"));
        // Purse has a reload callback and is read again once; BasicStat has none, so it is refused
        // instead.
        EXPECT_TRUE(store.IsRefused("BasicStat"));
        EXPECT_FALSE(fs::exists(DataDir() + "/Data/" + SaveStore::kJournalFile));
    }
}

TEST_F(SaveTransactionTest, AJournalThatNamesAPathIsNotApplied) {
    Stored();
    const std::string journal = DataDir() + "/Data/" + SaveStore::kJournalFile;
    // From the Data folder this name leads to outside.xml in the test's own root folder, which is
    // the file checked below. The store must drop the journal during construction without writing
    // there.
    WriteBytes(journal, "<SaveJournal><Write Name=\"../../outside\">&lt;x/&gt;</Write></SaveJournal>");
    SaveStore store = MakeStore();
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_FALSE(fs::exists(dir.Path() + "/outside.xml"));
    EXPECT_TRUE(log.Contains("not a journal the store wrote")) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Stored(), std::make_pair(10, 0));
}

// Rebuilds the document as one of two large variants, so that a save spends real time writing.
void Fill(SaveDocument& doc, char variant) {
    pugi::xml_node root = doc.Root("BasicStat");
    // Old content goes first, so the bytes of a save depend on the variant alone and can be
    // compared with the reference files.
    root.remove_children();
    root.remove_attributes();
    root.append_attribute("variant") = std::string(1, variant).c_str();
    const std::string text(40, variant);
    for (int i = 0; i < 3000; ++i) {
        pugi::xml_node item = root.append_child("Item");
        item.append_attribute("id") = i;
        item.append_attribute("text") = text.c_str();
    }
}

TEST_F(SaveStoreTest, AWriterKilledAtAnyMomentLeavesOneWholeVersion) {
    // The two exact files a save can produce, made by a store of their own.
    std::string variants[2];
    std::chrono::microseconds saveTime{0};
    {
        SaveStore reference(dir.Path() + "/reference", Resources());
        SaveDocument doc = reference.Open("BasicStat");
        for (int v = 0; v < 2; ++v) {
            Fill(doc, "ab"[v]);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(reference.Save(doc));
            // The slower of the two saves sets the range of kill delays.
            saveTime = std::max(saveTime, std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start));
            variants[v] = ReadBytes(reference.PathOf("BasicStat"));
        }
    }
    SaveStore store = MakeStore();
    {
        // The file starts as variant a, so a kill before the child's first save also leaves one of
        // the two known texts.
        SaveDocument doc = store.Open("BasicStat");
        Fill(doc, 'a');
        ASSERT_TRUE(store.Save(doc));
    }
    // Kills land anywhere from before the first save to the third or fourth one.
    const long longest = std::min<long>(20000, 3 * saveTime.count() + 500);
    std::mt19937 random(20240611);
    // The range is three save times plus 500 microseconds, capped at 20000. The fixed seed repeats
    // the random sequence, though not the exact moments at which the kills land.
    std::uniform_int_distribution<long> delayMicros(0, longest);
    const std::string data = DataDir() + "/Data";
    int completedSaves = 0;

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child sends r once its document is open and one s for each finished save; the bytes
        // stay in the pipe after the child is killed.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            ::alarm(10);  // never outlives a parent that failed before the kill
            SaveStore writer = MakeStore();
            SaveDocument doc = writer.Open("BasicStat");
            // The exit codes 2 to 5 tell which step failed and show in the status printed below.
            // _exit skips destructors, so the child does not delete the folder the parent still
            // uses.
            if (!doc.readable) ::_exit(2);
            if (::write(pipeFds[1], "r", 1) != 1) ::_exit(3);
            // Runs until the process is killed, a step fails or the alarm rings. Alternating
            // variants makes a replaced file differ from the one before it.
            for (unsigned n = 0;; ++n) {
                Fill(doc, n % 2 == 0 ? 'b' : 'a');
                if (!writer.Save(doc)) ::_exit(4);
                if (::write(pipeFds[1], "s", 1) != 1) ::_exit(5);
            }
        }
        ::close(pipeFds[1]);
        char ready = 0;
        // Waiting for r starts the delay when the child is ready to save, not while it is still
        // starting. If the child exits first the read returns 0, because the parent has closed its
        // own write end.
        const bool started = ::read(pipeFds[0], &ready, 1) == 1;
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        // The child must be reaped before the checks: until then its id still exists and its
        // temporary file would seem to have a live writer.
        int status = 0;
        ::waitpid(child, &status, 0);
        char reports[4096];
        // One byte is one finished save. The loop ends at end of file, which comes because both
        // write ends are closed by now.
        for (ssize_t n; (n = ::read(pipeFds[0], reports, sizeof reports)) > 0;)
            completedSaves += static_cast<int>(n);
        ::close(pipeFds[0]);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        // Read before store opens the document again, since opening could change what the kill
        // left.
        const std::string bytes = ReadBytes(Target());
        ASSERT_TRUE(bytes == variants[0] || bytes == variants[1]) << bytes.size() << " bytes";
        std::vector<std::string> names = NamesIn(data);
        std::erase(names, "BasicStat.xml");
        ASSERT_LE(names.size(), 1u);
        if (!names.empty()) {
            EXPECT_EQ(names[0].rfind(".BasicStat.xml.tmp-" + std::to_string(child) + "-", 0), 0u) << names[0];
        }

        // store was made before the loop, so here it is Open, not construction, that has to remove
        // the dead child's temporary file.
        ASSERT_TRUE(store.Open("BasicStat").readable);
        EXPECT_EQ(NamesIn(data), std::vector<std::string>{"BasicStat.xml"}) << "the stale temp is cleaned";
    }
    EXPECT_GT(completedSaves, 0) << "no save finished before a kill, so none was interrupted either";
}

}  // namespace
}  // namespace fw
