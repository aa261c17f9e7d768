// A fresh engine with the god weapon's classes registered, and the save files a test starts from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponManager.h"
#include "tests/support/TestEngine.h"

namespace fw {
// Gives each test its own engine, registers the weapon components and offers helpers that write or
// read save files and spawn managers. Tests write a save first and spawn afterwards; spawning
// again adds another manager, which serves as a reload of what the earlier one saved.
void RegisterGodWeapon(ComponentRegistry& registry);
}

namespace fw::test {

class GodWeaponFixture : public ::testing::Test {
  protected:
    GodWeaponFixture() { RegisterGodWeapon(ComponentRegistry::Global()); }

    // Binary mode keeps the bytes as given, so saves can be compared exactly.
    void WriteSave(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(game.data.Path() + "/Data");
        std::ofstream(game.DataFile(name), std::ios::binary) << text;
    }
    // A file that does not exist reads as an empty string, since a failed open is not reported.
    std::string ReadSave(const std::string& name) const {
        std::ifstream in(game.DataFile(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    GodWeaponManager* SpawnWeaponManager(const std::string& campaign = "") {
        GameObject* o = game.Spawn("<Object name=\"GodWeaponManager\"><GodWeaponManager Campaign=\"" +
                                   campaign + "\"/></Object>");
        return o ? o->GetComponent<GodWeaponManager>() : nullptr;
    }
    GodWeaponBagManager* SpawnBagManager() {
        GameObject* o = game.Spawn("<Object name=\"GodWeaponBagManager\"><GodWeaponBagManager/></Object>");
        return o ? o->GetComponent<GodWeaponBagManager>() : nullptr;
    }

    TestEngine game;
};

}  // namespace fw::test
