// A fresh engine with the box classes registered, and the BoxData.xml documents tests start from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "progression/BoxManager.h"
#include "progression/GodWeaponManager.h"
#include "tests/support/TestEngine.h"

namespace fw {
// Called from the fixture's constructor, so the box classes are registered before a test spawns
// XML that names them.
void RegisterBoxes(ComponentRegistry& registry);
}

namespace fw::test {

// A box type whose six ranges do not overlap, so a roll tells which stat it belongs to.
inline std::string BoxType(const std::string& name, int kind, const std::string& time) {
    // Name and time go into the XML unescaped and unchecked, so a test can pass a time such as
    // "two hours" to build a document that must be refused.
    return "  <BasicBox Name=\"" + name + "\" Kind=\"" + std::to_string(kind) +
           "\" DamageMin=\"1\" DamageMax=\"2\" DefenseMin=\"3\" DefenseMax=\"4\" HealthMin=\"5\" "
           "HealthMax=\"6\""
           " ImmuneRateMin=\"0.1\" ImmuneRateMax=\"0.2\" DoubleAmountMin=\"0.3\" DoubleAmountMax=\"0.4\""
           " DoubleRateMin=\"0.5\" DoubleRateMax=\"0.6\" Time=\"" +
           time + "\"/>\n";
}
// Id 0 is an empty slot and a start of "0" goes with it. The start is text so that unreadable
// values can be written too.
inline std::string Slot(int id, bool unlock, const std::string& start = "0", int ads = 0) {
    return "  <OpenBox Id=\"" + std::to_string(id) + "\" Ads=\"" + std::to_string(ads) + "\" Unlock=\"" +
           (unlock ? "1" : "0") + "\" Start=\"" + start + "\"/>\n";
}
// Slots count from 1: FreeSlots(3) gives three open and six locked ones. After one hand-written
// slot, FreeSlots(1, 8) fills up to nine.
inline std::string FreeSlots(int unlocked, int total = 9) {
    std::string out;
    for (int i = 1; i <= total; ++i) out += Slot(0, i <= unlocked);
    return out;
}
// Two box types: "甲" (Kind 2, two hours) and "乙" (Kind 6, one day), then the slots.
inline std::string BoxDoc(const std::string& slots,
                          const std::string& types = BoxType("甲", 2, "2:00:00") +
                                                     BoxType("乙", 6, "1.00:00:00")) {
    // The total of 4 is what tests compare against: it stays 4 when nothing opens and becomes 5
    // after one opening.
    return "<BoxData>\n" + types + slots + "  <TotalOpenTimes Amount=\"4\"/>\n</BoxData>\n";
}

// Managers read their documents when they are spawned, so a test writes its saves first and spawns
// afterwards.
class BoxFixture : public ::testing::Test {
  protected:
    BoxFixture() {
        RegisterBoxes(ComponentRegistry::Global());  // until the game's registry lists them
    }

    void WriteSave(const std::string& name, const std::string& text) {
        // Creating a folder that exists is no error. The temporary stream closes at the end of its
        // statement, so the text is on disk before a manager reads it, and binary mode keeps the
        // bytes comparable with ReadSave.
        std::filesystem::create_directories(game.data.Path() + "/Data");
        std::ofstream(game.DataFile(name), std::ios::binary) << text;
    }
    // Gives an empty string when the file does not exist.
    std::string ReadSave(const std::string& name) const {
        std::ifstream in(game.DataFile(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void WriteStats(long long gameTimes, const std::string& highestScore) {
        WriteSave("BasicStat", "<BasicStat>\n  <HighestScore Value=\"" + highestScore +
                                   "\"/>\n  <GameTimes Value=\"" + std::to_string(gameTimes) +
                                   "\"/>\n</BasicStat>\n");
    }

    // Spawn this one before the box manager where boxes are to open, as the tests do. Null means
    // that the object or its component was not made.
    GodWeaponManager* SpawnWeaponManager() {
        GameObject* o = game.Spawn(R"(<Object name="GodWeaponManager"><GodWeaponManager/></Object>)");
        return o ? o->GetComponent<GodWeaponManager>() : nullptr;
    }
    // Every call adds another manager that loads the file anew; tests use a second one as the
    // manager of the next scene.
    BoxManager* SpawnBoxManager() {
        GameObject* o = game.Spawn(R"(<Object name="BoxManager"><BoxManager/></Object>)");
        return o ? o->GetComponent<BoxManager>() : nullptr;
    }
    DateTime Now() const { return game.clock->Now(); }

    TestEngine game;
};

}  // namespace fw::test
