// Save documents are outside input: a player, a tool or a broken disk may leave anything in
// them. Each round mutates the shipped defaults, puts them in a fresh data folder and plays
// every scene for a few frames with a few button presses. The game must neither crash (the
// debug preset adds AddressSanitizer and UndefinedBehaviorSanitizer) nor write a document that
// is not well-formed XML or that grew far past what it read, and every document it refused is
// kept byte for byte beside it. A round also kills the game at a random disk step and starts it
// again: every document is whole and no change is left half done.
//
// The default rounds keep the test quick; scripts/fuzz-saves.sh runs many more under the
// sanitizers (FORKWAY_FUZZ_ROUNDS, FORKWAY_FUZZ_SEED).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "foundation/WellFormed.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "tests/foundation/FaultyFileOps.h"
#include "tests/app/ShippedScenes.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

constexpr int kDefaultRounds = 24;

// Values that have broken readers before, or sit on a limit of one.
constexpr const char* kHostileValues[] = {
    "",       "-1",         "0",           "1",           "1000000",      "-1000000",
    "99",     "100",        "2147483647",  "-2147483648", "2147483648",   "9223372036854775807",
    "3.4028235e38", "-3.4028235e38", "1e38", "1e-45",   "NaN",          "inf",
    "abc",    " 7 ",        "1.5",         "0x10",        "9999/12/31 23:59:59", "0001/1/1 0:00:00",
    "2026/2/30 9:00:00", "10000.00:00:00", "-1.00:00:00", "\xe4\xb8\xad", "&amp;<",
};

int RoundsFromEnvironment() {
    if (const char* text = std::getenv("FORKWAY_FUZZ_ROUNDS"))
        if (auto n = NumberText::TryParseInt(text); n && *n > 0) return *n;
    return kDefaultRounds;
}

std::uint32_t SeedFromEnvironment() {
    if (const char* text = std::getenv("FORKWAY_FUZZ_SEED"))
        if (auto n = NumberText::TryParseInt64(text); n && *n >= 0) return static_cast<std::uint32_t>(*n);
    return 20261225;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The shipped defaults, by name.
std::map<std::string, std::string> DefaultDocuments() {
    std::map<std::string, std::string> documents;
    for (const auto& entry : fs::directory_iterator(test::SourceResources() + "/Data"))
        if (entry.path().extension() == ".xml") documents[entry.path().stem().string()] = ReadFile(entry.path());
    return documents;
}

class Mutator {
  public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string Mutate(const std::string& text) {
        pugi::xml_document doc;
        // A third of the mutations work on bytes, so parse errors and odd encodings come too;
        // some only break well-formedness, which a lenient reader would not notice.
        if (Below(6) == 0) return Malform(text);
        if (Below(3) == 0 || !doc.load_string(text.c_str(), pugi::parse_full)) return MutateBytes(text);
        const int edits = 1 + Below(4);
        for (int i = 0; i < edits; ++i) MutateTree(doc);
        std::ostringstream out;
        doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration);
        return out.str();
    }

  private:
    std::mt19937 random_;

    // A duplicate attribute, a foreign declared encoding, a byte that is not UTF-8 or a
    // character XML forbids: each leaves a document a lenient tree reader still takes.
    std::string Malform(std::string text) {
        const std::size_t tag = text.find("<", text.find("<", text.find("?>") == std::string::npos ? 0 : text.find("?>")) + 1);
        const std::size_t space = tag == std::string::npos ? std::string::npos : text.find(' ', tag);
        switch (Below(4)) {
            case 0:
                if (space != std::string::npos) text.insert(space, " Amount=\"1\" Amount=\"2\"");
                break;
            case 1: text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n" + text; break;
            case 2:
                if (space != std::string::npos) text.insert(space, " Name=\"\xC3\x28\"");
                break;
            default:
                if (space != std::string::npos) text.insert(space, " Name=\"&#1;\"");
                break;
        }
        return text;
    }

    std::string MutateBytes(std::string text) {
        const int edits = 1 + Below(8);
        for (int i = 0; i < edits && !text.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
            switch (Below(5)) {
                case 0: text[at] = static_cast<char>(Below(256)); break;
                case 1: text.erase(at, 1 + static_cast<std::size_t>(Below(16))); break;
                case 2: text.insert(at, 1, "<>\"'&/=\x80\0"[Below(9)]); break;
                case 3: text.resize(at); break;
                default: text.insert(at, text.substr(at, static_cast<std::size_t>(Below(64)))); break;
            }
        }
        return text;
    }

    std::vector<pugi::xml_node> Elements(pugi::xml_document& doc) {
        std::vector<pugi::xml_node> all;
        std::vector<pugi::xml_node> open{doc.document_element()};
        while (!open.empty()) {
            const pugi::xml_node n = open.back();
            open.pop_back();
            if (n.type() != pugi::node_element) continue;
            all.push_back(n);
            for (pugi::xml_node child : n.children()) open.push_back(child);
        }
        return all;
    }

    void MutateTree(pugi::xml_document& doc) {
        std::vector<pugi::xml_node> elements = Elements(doc);
        if (elements.empty()) return;
        pugi::xml_node element = elements[static_cast<std::size_t>(Below(static_cast<int>(elements.size())))];
        const bool isRoot = element == doc.document_element();
        switch (Below(7)) {
            case 0:
            case 1:
            case 2: {  // a hostile value in an attribute that is there
                std::vector<pugi::xml_attribute> attributes;
                for (pugi::xml_attribute a : element.attributes()) attributes.push_back(a);
                if (attributes.empty()) break;
                attributes[static_cast<std::size_t>(Below(static_cast<int>(attributes.size())))].set_value(
                    kHostileValues[Below(static_cast<int>(std::size(kHostileValues)))]);
                break;
            }
            case 3:  // an attribute gone
                if (pugi::xml_attribute a = element.first_attribute()) element.remove_attribute(a);
                break;
            case 4:  // an element gone
                if (!isRoot) element.parent().remove_child(element);
                break;
            case 5:  // an element many times over, past any list's bound
                if (!isRoot) {
                    const int copies = 1 + Below(3) * 60;
                    for (int i = 0; i < copies; ++i) element.parent().insert_copy_after(element, element);
                }
                break;
            default: {  // nested deeper, past the depth readers accept
                pugi::xml_node at = element;
                const int depth = 1 + Below(2) * 40;
                for (int i = 0; i < depth; ++i) at = at.append_child("Deep");
                break;
            }
        }
    }
};

// Sets of presses: every active button of the scene as it is, in an order the round picks.
std::vector<Button*> ActiveButtons(Scene& scene) {
    std::vector<Button*> buttons;
    for (const auto& object : scene.Objects())
        if (object->ActiveInHierarchy())
            if (Button* b = object->GetComponent<Button>(); b && b->interactable) buttons.push_back(b);
    return buttons;
}

// A round's presses: up to `presses` times a button of the scene as it is then, three frames each.
void PressRandomButtons(test::TestEngine& env, Mutator& pick, int presses) {
    for (int press = 0; press < presses; ++press) {
        std::vector<Button*> buttons = ActiveButtons(env.ActiveScene());
        if (buttons.empty()) break;
        buttons[static_cast<std::size_t>(pick.Below(static_cast<int>(buttons.size())))]->Click();
        env.Step(3);
    }
}

TEST(SaveFuzz, MutatedDefaultDocumentsThroughEveryScene) {
    const std::map<std::string, std::string> defaults = DefaultDocuments();
    ASSERT_FALSE(defaults.empty());
    const std::vector<std::string> scenes = test::ShippedScenes();
    const int rounds = RoundsFromEnvironment();
    Mutator mutate(SeedFromEnvironment());

    for (int round = 0; round < rounds; ++round) {
        for (const std::string& sceneName : scenes) {
            SCOPED_TRACE("round " + std::to_string(round) + ", scene " + sceneName);
            test::TestEngine env(static_cast<std::uint64_t>(round) + 1);
            Log::Capture quiet;
            const fs::path data = fs::path(env.data.Path()) / "Data";
            fs::create_directories(data);
            std::map<std::string, std::string> written;
            for (const auto& [name, text] : defaults) {
                // A third of the documents mutated, the rest as shipped (written here, so the
                // store need not create and sync them on first open).
                written[name] = mutate.Below(3) == 0 ? mutate.Mutate(text) : text;
                std::ofstream(data / (name + ".xml"), std::ios::binary) << written[name];
            }

            ASSERT_TRUE(env.Load(sceneName));
            env.Step(3);
            PressRandomButtons(env, mutate, 4);
            env.Step(40, 1.f);  // long frames: a started run ends, timers and countdowns pass theirs

            // What the game left: every document parses, and none grew far past what it read.
            std::map<std::string, std::string> left;
            std::vector<std::string> rewrittenReadable;  // read without a refusal, then saved
            for (const auto& entry : fs::directory_iterator(data)) {
                if (entry.path().extension() != ".xml") continue;
                const std::string name = entry.path().stem().string();
                const std::string now = ReadFile(entry.path());
                left[name] = now;
                const auto before = written.find(name);
                if (before != written.end() && now == before->second) continue;  // kept as it was
                EXPECT_EQ(NotWellFormed(now), std::nullopt) << name << " was written unreadable";
                const auto shipped = defaults.find(name);
                const std::size_t read = before != written.end() ? before->second.size()
                                         : shipped != defaults.end() ? shipped->second.size() : 0;
                EXPECT_LE(now.size(), 3 * read + 4096) << name << " grew from " << read << " bytes";
                const std::string file = entry.path().string();
                const bool refused = std::any_of(quiet.Lines().begin(), quiet.Lines().end(), [&](const std::string& l) {
                    return l.find(file) != std::string::npos && (l.find("will not be written") != std::string::npos ||
                                                                 l.find("kept byte for byte as") != std::string::npos);
                });
                if (!refused) rewrittenReadable.push_back(name);
            }
            // What the game refused it kept, byte for byte, beside the document.
            for (const auto& entry : fs::directory_iterator(data)) {
                const std::string file = entry.path().filename().string();
                const std::size_t mark = file.find(".xml.refused-");
                if (mark == std::string::npos) continue;
                const auto fed = written.find(file.substr(0, mark));
                ASSERT_NE(fed, written.end()) << file << " is a copy of no document the game was given";
                EXPECT_EQ(ReadFile(entry.path()), fed->second) << file << " is not what the player's file held";
            }
            if (rewrittenReadable.empty()) continue;

            // A document the scene read without refusing it and then saved reads back in that
            // scene: no value the game writes, whatever it was fed, is one its readers refuse.
            test::TestEngine next(static_cast<std::uint64_t>(round) + 1);
            Log::Capture lines;
            const fs::path nextData = fs::path(next.data.Path()) / "Data";
            fs::create_directories(nextData);
            for (const auto& [name, text] : left) std::ofstream(nextData / (name + ".xml"), std::ios::binary) << text;
            ASSERT_TRUE(next.Load(sceneName));
            next.Step(3);
            for (const std::string& name : rewrittenReadable) {
                const std::string file = (nextData / (name + ".xml")).string();
                for (const std::string& line : lines.Lines())
                    EXPECT_FALSE(line.find(file) != std::string::npos && line.find("will not be written") != std::string::npos)
                        << "the game wrote " << name << " so that it no longer reads: " << line;
            }
        }
    }
}

// The game killed at a random step that changes the disk, while a round presses its buttons
// (purchases, codes, gifts, draws, runs that end), then started again on what it left: every
// document is well-formed and no journaled change is left for later.
TEST(SaveFuzz, AGameKilledAtARandomDiskStepStartsAgainWhole) {
    const std::vector<std::string> scenes = test::ShippedScenes();
    const int rounds = RoundsFromEnvironment();
    Mutator pick(SeedFromEnvironment() + 1);
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& sceneName : scenes) {
            SCOPED_TRACE("round " + std::to_string(round) + ", scene " + sceneName);
            test::TempDir kept;
            {
                test::TestEngine env(static_cast<std::uint64_t>(round) + 1);
                Log::Capture quiet;
                // A purse to spend, so the shop and the draws have something to do.
                fs::create_directories(fs::path(env.data.Path()) / "Data");
                std::ofstream(env.DataFile("FortuneData"), std::ios::binary)
                    << "<FortuneData><Fortune Amount=\"500\"/><Total Amount=\"500\"/></FortuneData>";
                ASSERT_TRUE(env.Load(sceneName));
                env.Step(3);
                SaveStore::Current().UseFiles(std::make_shared<test::DyingFileOps>(1 + pick.Below(60)));
                PressRandomButtons(env, pick, 6);
                env.Step(20, 1.f);
                fs::copy(fs::path(env.data.Path()) / "Data", fs::path(kept.Path()) / "Data", fs::copy_options::recursive);
            }
            test::TestEngine again(static_cast<std::uint64_t>(round) + 1);
            Log::Capture quiet;
            fs::copy(fs::path(kept.Path()) / "Data", fs::path(again.data.Path()) / "Data",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            ASSERT_TRUE(again.Load(sceneName));
            again.Step(3);
            const fs::path data = fs::path(again.data.Path()) / "Data";
            EXPECT_FALSE(fs::exists(data / SaveStore::kJournalFile)) << "a change left half done";
            for (const auto& entry : fs::directory_iterator(data)) {
                if (entry.path().extension() != ".xml") continue;
                EXPECT_EQ(NotWellFormed(ReadFile(entry.path())), std::nullopt) << entry.path().filename();
            }
        }
    }
}

// The tables (the gift table, the VIP levels, the endless run's effect catalogue, the version)
// and the defaults a save is created from or migrated to are resources, edited by hand as much
// as saves are. Each round mutates a third of resources/Data in a copy of the resources; the
// data folder holds the shipped defaults for two thirds of the documents (a changed version
// among them starts the migrations), and the rest are created from the mutated defaults.
TEST(TableFuzz, MutatedTablesAndDefaultsThroughEveryScene) {
    test::TempDir copy;
    const fs::path root = copy.Path();
    fs::copy(test::SourceResources(), root, fs::copy_options::recursive);
    const std::map<std::string, std::string> defaults = DefaultDocuments();
    const std::vector<std::string> scenes = test::ShippedScenes();
    const int rounds = RoundsFromEnvironment();
    Mutator mutate(SeedFromEnvironment() + 2);

    for (int round = 0; round < rounds; ++round) {
        for (const auto& [name, text] : defaults)
            std::ofstream(root / "Data" / (name + ".xml"), std::ios::binary) << (mutate.Below(3) == 0 ? mutate.Mutate(text) : text);
        for (const std::string& sceneName : scenes) {
            SCOPED_TRACE("round " + std::to_string(round) + ", scene " + sceneName);
            test::TestEngine env(static_cast<std::uint64_t>(round) + 1, root.string());
            Log::Capture quiet;
            const fs::path data = fs::path(env.data.Path()) / "Data";
            fs::create_directories(data);
            for (const auto& [name, text] : defaults)
                if (mutate.Below(3) != 0) std::ofstream(data / (name + ".xml"), std::ios::binary) << text;
            std::map<fs::path, std::string> before;  // the engine's own start put the version there too
            for (const auto& entry : fs::directory_iterator(data)) before[entry.path()] = ReadFile(entry.path());
            std::vector<std::string> errors;
            if (!env.engine->LoadSceneNow(sceneName, &errors)) continue;
            env.Step(3);
            PressRandomButtons(env, mutate, 3);
            env.Step(40, 1.f);
            // Whatever a default or a table held, what the game wrote parses.
            for (const auto& entry : fs::directory_iterator(data)) {
                if (entry.path().extension() != ".xml") continue;
                const std::string now = ReadFile(entry.path());
                if (const auto was = before.find(entry.path()); was != before.end() && was->second == now) continue;
                EXPECT_EQ(NotWellFormed(now), std::nullopt) << entry.path().filename() << " was written unreadable";
            }
        }
    }
}

// Templates and scenes are data too, edited by hand: an int field given any int in a file must
// not crash Awake, Start or any frame after. Each round puts one hostile number in one
// component attribute of a copy of the resources and plays every scene with a few presses.
struct NumberSite {
    fs::path file;  // relative to the resource root
    int element;    // the element's place in document order
    std::string attribute;
};

std::vector<pugi::xml_node> ElementsInOrder(pugi::xml_document& doc) {
    std::vector<pugi::xml_node> all;
    std::vector<pugi::xml_node> open{doc.document_element()};
    while (!open.empty()) {
        const pugi::xml_node n = open.back();
        open.pop_back();
        if (n.type() != pugi::node_element) continue;
        all.push_back(n);
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node child : n.children()) children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it) open.push_back(*it);
    }
    return all;
}

std::vector<NumberSite> IntAttributesOfComponents(const fs::path& root) {
    std::vector<NumberSite> sites;
    for (const char* folder : {"Prefabs", "Scenes"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".xml") continue;
            pugi::xml_document doc;
            if (!doc.load_file(entry.path().c_str())) continue;
            const std::vector<pugi::xml_node> elements = ElementsInOrder(doc);
            for (std::size_t i = 0; i < elements.size(); ++i) {
                const std::string_view name = elements[i].name();
                if (name == "Object" || name == "Scene") continue;
                for (pugi::xml_attribute a : elements[i].attributes())
                    if (NumberText::TryParseInt(a.value()))
                        sites.push_back({fs::relative(entry.path(), root), static_cast<int>(i), a.name()});
            }
        }
    return sites;
}

TEST(TemplateFuzz, HostileNumbersInTemplateAndSceneFieldsThroughEveryScene) {
    test::TempDir copy;
    const fs::path root = copy.Path();
    fs::copy(test::SourceResources(), root, fs::copy_options::recursive);
    const std::vector<NumberSite> sites = IntAttributesOfComponents(root);
    const std::vector<std::string> scenes = test::ShippedScenes();
    ASSERT_FALSE(sites.empty());
    constexpr const char* kHostileInts[] = {"1000000", "-1000000", "2147483647", "-2147483648", "0", "-1", "100"};
    Mutator pick(SeedFromEnvironment() + 1);
    const std::map<std::string, std::string> defaults = DefaultDocuments();
    const int rounds = RoundsFromEnvironment();

    for (int round = 0; round < rounds; ++round) {
        const NumberSite& site = sites[static_cast<std::size_t>(pick.Below(static_cast<int>(sites.size())))];
        const char* value = kHostileInts[pick.Below(static_cast<int>(std::size(kHostileInts)))];
        const fs::path file = root / site.file;
        const std::string original = ReadFile(file);
        {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_string(original.c_str(), pugi::parse_full));
            ElementsInOrder(doc)[static_cast<std::size_t>(site.element)].attribute(site.attribute.c_str()).set_value(value);
            doc.save_file(file.c_str(), "  ", pugi::format_indent | pugi::format_no_declaration);
        }
        for (const std::string& sceneName : scenes) {
            SCOPED_TRACE("round " + std::to_string(round) + ": " + site.file.string() + " element " +
                         std::to_string(site.element) + " " + site.attribute + "=" + value + ", scene " + sceneName);
            test::TestEngine env(static_cast<std::uint64_t>(round) + 1, root.string());
            Log::Capture quiet;
            fs::create_directories(fs::path(env.data.Path()) / "Data");
            for (const auto& [name, text] : defaults)
                std::ofstream(fs::path(env.data.Path()) / "Data" / (name + ".xml"), std::ios::binary) << text;
            std::vector<std::string> errors;
            if (!env.engine->LoadSceneNow(sceneName, &errors)) continue;
            env.Step(3);
            PressRandomButtons(env, pick, 3);
            env.Step(1, 2.f);
        }
        std::ofstream(file, std::ios::binary) << original;
    }
}

}  // namespace
}  // namespace fw
