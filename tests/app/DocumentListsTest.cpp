// Lists the shop, the codes, the gifts and the endless run's effects fill from their save
// documents: a file grown by hand gives each at most its bound, says so in one log line, reads
// what follows the extra entries, and keeps every entry when the owner writes the file again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "economy/DailyReward.h"
#include "economy/GainCode.h"
#include "economy/ShopManager.h"
#include "endless_run/EffectManager.h"
#include "foundation/SaveStore.h"
#include "platform/engine/Log.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

constexpr int kWritten = 150;  // past every bound below, under the store's 1000 children

std::string Repeated(const std::string& element, int times) {
    std::string out;
    for (int i = 1; i <= times; ++i) {
        std::string e = element;
        for (std::size_t at; (at = e.find("#")) != std::string::npos;) e.replace(at, 1, std::to_string(i));
        out += e + "\n";
    }
    return out;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct Case {
    const char* document;
    std::string text;       // the whole file
    const char* component;  // the owner, spawned alone
    const char* entries;    // as the log line names them
    int limit;
    const char* element;  // the entries' element, counted in the file after the save
    // Entries the owner took, and whether it read what follows them; its document to save.
    std::function<int(GameObject&)> taken;
    std::function<bool(GameObject&)> readPastThem;
    std::function<SaveDocument&(GameObject&)> owned;
};

template <class T>
T& Owner(GameObject& o) {
    return *o.GetComponent<T>();
}

TEST(DocumentLists, HandGrownListsAreBoundedWithOneLineAndKeptInTheFile) {
    const Case cases[] = {
        {"ShopData",
         "<ShopData>\n" +
             Repeated(R"(<Shop Name="item #" Type="Fortune" Description="" Cost="1" Value1="1" Value2=""/>)",
                      kWritten) +
             R"(<BuyTotal Amount="7"/></ShopData>)",
         "ShopManager", "items", ShopManager::kCapacity - 1, "<Shop ",
         [](GameObject& o) { return Owner<ShopManager>(o).ShopTotal; },
         [](GameObject& o) { return Owner<ShopManager>(o).BuyTotal == 7; },
         [](GameObject& o) -> SaveDocument& { return Owner<ShopManager>(o).xml; }},
        {"CodeData",
         "<CodeData>\n" + Repeated(R"(<Code Content="CODE#" Type="Fortune" Value="1" Used="0"/>)", kWritten) +
             "</CodeData>",
         "GainCode", "codes", GainCode::kCapacity - 1, "<Code ",
         [](GameObject& o) { return Owner<GainCode>(o).TotalCode; },
         [](GameObject&) { return true; },  // nothing follows the codes
         [](GameObject& o) -> SaveDocument& { return Owner<GainCode>(o).xml; }},
        {"RewardRecord", "<RewardRecord>\n" + Repeated(R"(<Reward Time="0"/>)", kWritten) + "</RewardRecord>",
         "DailyReward", "gifts", DailyReward::kCapacity - 1, "<Reward ",
         [](GameObject& o) { return Owner<DailyReward>(o).TotalReward; }, [](GameObject&) { return true; },
         [](GameObject& o) -> SaveDocument& { return Owner<DailyReward>(o).xml; }},
        {"EffectData",
         "<EffectData>\n" + Repeated(R"(<Buff Name="梅尔罗斯の第一书" Amount="1"/>)", kWritten) +
             R"(<Debuff Name="盲目吃鱼" Amount="2"/></EffectData>)",
         "EffectManager", "buffs", EffectManager::kEffects - 1, "<Buff ",
         [](GameObject& o) { return Owner<EffectManager>(o).TotalBuffEffect; },
         [](GameObject& o) {
             const EffectManager& em = Owner<EffectManager>(o);
             return em.TotalDebuffEffect == 1 && em.DE[1].Amount == 2;
         },
         [](GameObject& o) -> SaveDocument& { return Owner<EffectManager>(o).xml; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        test::TestEngine env;
        std::filesystem::create_directories(env.data.Path() + "/Data");
        std::ofstream(env.DataFile(c.document), std::ios::binary) << c.text;
        Log::Capture log;
        GameObject* o =
            env.Spawn(std::string("<Object name=\"") + c.component + "\"><" + c.component + "/></Object>");
        ASSERT_NE(o, nullptr);
        env.Step();  // the codes load at their first frame

        EXPECT_EQ(c.taken(*o), c.limit);
        EXPECT_TRUE(c.readPastThem(*o)) << "what follows the extra entries was not read";
        const std::string file = env.DataFile(c.document);
        const std::string bound = ": more than " + std::to_string(c.limit) + " " + c.entries;
        EXPECT_EQ(
            std::count_if(log.Lines().begin(), log.Lines().end(),
                          [&](const std::string& l) { return l.find(file + bound) != std::string::npos; }),
            1);
        EXPECT_LE(log.Lines().size(), 2u) << "the extra entries flood the log";

        ASSERT_TRUE(SaveStore::Current().Save(c.owned(*o)));
        std::ifstream in(file, std::ios::binary);
        std::ostringstream saved;
        saved << in.rdbuf();
        EXPECT_EQ(Occurrences(saved.str(), c.element), static_cast<std::size_t>(kWritten));
    }
}

}  // namespace
}  // namespace fw
