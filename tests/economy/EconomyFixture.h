// A fresh engine with the managers the shop, the codes and the gifts grant through, each on an
// object named after its class, and helpers to read and write the save files around them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "economy/FortuneManager.h"
#include "economy/RewardManager.h"
#include "foundation/Achievement.h"
#include "foundation/SaveStore.h"
#include "platform/engine/Log.h"
#include "progression/BoxManager.h"
#include "progression/DecorationManager.h"
#include "progression/ExpManager.h"
#include "progression/GodWeaponBagManager.h"
#include "tests/foundation/FaultyFileOps.h"
#include "tests/support/TestEngine.h"

namespace fw::test {

inline const char* const kManagersXml = R"(<Object name="Managers">
  <Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/><Achievement/></Object>
  <Object name="FortuneManager"><FortuneManager/></Object>
  <Object name="DecorationManager"><DecorationManager/></Object>
  <Object name="ExpManager"><ExpManager/></Object>
  <Object name="GodWeaponManager"><GodWeaponManager Campaign=""/></Object>
  <Object name="GodWeaponBagManager"><GodWeaponBagManager/></Object>
  <Object name="BoxManager"><BoxManager/></Object>
  <Object name="RewardManager"><RewardManager/></Object>
</Object>)";

class EconomyFixture : public ::testing::Test {
  protected:
    // The managers; then one frame so that first-frame loaders (the weapon bag) have run.
    GameObject* SpawnManagers() {
        GameObject* root = fx.Spawn(kManagersXml);
        fx.Step();
        return root;
    }
    template <class T>
    T* Manager(const char* name) {
        return SceneLookup<T>(name);
    }
    FortuneManager* FM() { return Manager<FortuneManager>("FortuneManager"); }
    RewardManager* RM() { return Manager<RewardManager>("RewardManager"); }
    BoxManager* BM() { return Manager<BoxManager>("BoxManager"); }
    DecorationManager* DM() { return Manager<DecorationManager>("DecorationManager"); }
    ExpManager* EM() { return Manager<ExpManager>("ExpManager"); }
    GodWeaponBagManager* GWBM() { return Manager<GodWeaponBagManager>("GodWeaponBagManager"); }
    Achievement* Ac() { return Manager<Achievement>("Canvas"); }

    void WriteSave(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(fx.data.Path() + "/Data");
        std::ofstream(fx.DataFile(name), std::ios::binary) << text;
    }
    std::string ReadSave(const std::string& name) const {
        std::ifstream in(fx.DataFile(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Every later save goes through files that fail the chosen step.
    std::shared_ptr<FaultyFileOps> FaultyFiles() {
        auto files = std::make_shared<FaultyFileOps>();
        SaveStore::Current().UseFiles(files);
        return files;
    }
    // Every box slot filled, so a box reward finds no room.
    void FillBoxSlots() {
        while (BM()->GainOpenBox(1)) {
        }
    }

    TestEngine fx;
    Log::Capture log;
};

}  // namespace fw::test
