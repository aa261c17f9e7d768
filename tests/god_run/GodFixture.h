// God-slaying scenes for the tests: the shipped scenes over save documents a test writes first,
// so the gods and the weapon are the ones the test needs.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "god_run/GodGameControl.h"
#include "god_run/GodWeaponControl.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw::test {

constexpr float kGodFrame = 1.f / 60;

struct GodSpec {
    std::string name;
    float health;
    float minDamage = 5, maxDamage = 5, exp = 10;
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteGods(TestEngine& t, const std::string& document, const std::vector<GodSpec>& gods) {
    std::string xml = "<GodData>";
    for (const GodSpec& g : gods)
        xml += "<God Name=\"" + g.name + "\" Intro=\"\" Health=\"" + std::to_string(g.health) +
               "\" MinDamage=\"" + std::to_string(g.minDamage) + "\" MaxDamage=\"" +
               std::to_string(g.maxDamage) + "\" Exp=\"" + std::to_string(g.exp) + "\" Kill=\"0\"/>";
    WriteText(t.DataFile(document), xml + "</GodData>");
}

// The weapon's document: a name (its effect), X, and the stats a test cares about.
inline void WriteWeapon(TestEngine& t, const std::string& name, float x, float damage = 10,
                        float health = 100, float defense = 0, float immune = 0, float doubleRate = 0) {
    WriteText(t.DataFile("GodWeaponData"),
              "<GodWeaponData><GodWeapon Name=\"" + name + "\" Intro=\"\" X=\"" + std::to_string(x) +
                  "\" Star=\"1\" Damage=\"" + std::to_string(damage) + "\" Defense=\"" +
                  std::to_string(defense) + "\" Health=\"" + std::to_string(health) + "\" ImmuneRate=\"" +
                  std::to_string(immune) + "\" DoubleAmount=\"2\" DoubleRate=\"" +
                  std::to_string(doubleRate) + "\"/></GodWeaponData>");
}

inline int CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& o : Engine::Current().ActiveScene().Objects())
        if (o->Alive() && o->name == name) ++n;
    return n;
}

inline GodGameControl& Battle() {
    GodGameControl* gc = TagLookup<GodGameControl>("GodGameController");
    EXPECT_NE(gc, nullptr);
    return *gc;
}

inline GodWeaponControl& Effects() {
    return *Battle().GetComponent<GodWeaponControl>();
}

// Loads the scene and presses its start button; the run is going after this.
inline void StartBattle(TestEngine& t, const std::string& scene = "GodGame") {
    ASSERT_TRUE(t.Load(scene));
    t.Step(1, kGodFrame);
    GameObject* start = Find("Canvas/StartPanel/Panel/Start");
    ASSERT_NE(start, nullptr);
    t.engine->Input().QueueTap(start->GetComponent<RectTransform>()->CanvasCentre());
    t.Step(1, kGodFrame);
    ASSERT_EQ(Time::TimeScale(), 1);
}

}  // namespace fw::test
