// Every int field of every component may be set to anything from the console, a scene or a
// template, on every screen and every panel a button opens: the game logs and goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "endless_run/UltimateGameControl.h"
#include "god_run/GodFail.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Resources.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "tests/app/ShippedScenes.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

struct IntField {
    Ref<Component> component;  // frames in between may destroy it
    const FieldInfo* field;
};

// Every field of the scene's components that now reads as an int.
std::vector<IntField> IntFields(Scene& scene) {
    std::vector<IntField> fields;
    for (const auto& object : scene.Objects())
        for (const auto& c : object->Components()) {
            const ClassInfo* info = ComponentRegistry::FindClassOf(*c);
            if (!info) continue;
            for (const FieldInfo& field : info->fields)
                if (!field.reference && NumberText::TryParseInt(field.get(*c))) fields.push_back({c.get(), &field});
        }
    return fields;
}

// False when the field refuses the value: a count the component keeps, the check working.
bool SetField(Scene& scene, const IntField& f, const std::string& value) {
    if (!f.component) return false;
    try {
        f.field->set(*f.component, value, {&scene, nullptr});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::string> ButtonPaths(Scene& scene) {
    std::vector<std::string> paths;
    for (const auto& object : scene.Objects())
        if (object->ActiveInHierarchy() && object->GetComponent<Button>()) paths.push_back(scene.PathOf(*object));
    return paths;
}

// A player some way in: a box waits in every open slot, so the box entries count down.
void WritePlayedSaves(test::TestEngine& env) {
    std::string boxes = *Resources::LoadText("Data/BoxData");
    for (std::size_t at; (at = boxes.find(R"(Id="0" Ads="0" Unlock="1")")) != std::string::npos;)
        boxes.replace(at, 6, R"(Id="1")");
    std::filesystem::create_directories(env.data.Path() + "/Data");
    std::ofstream(env.DataFile("BoxData"), std::ios::binary) << boxes;
}

// Each int field in turn set to value for two frames and put back, so no other field's value
// hides a fault (a strip turned away from its entries stops their frames); then all at once.
// Longer frames let a panel that acts on a timer act while the value is there.
void SweepIntFields(test::TestEngine& env, const std::string& value, float frame = 1.f / 60.f) {
    for (const IntField& f : IntFields(env.ActiveScene())) {
        if (!f.component) continue;
        const std::string before = f.field->get(*f.component);
        if (!SetField(env.ActiveScene(), f, value)) continue;
        env.Step(2, frame);
        SetField(env.ActiveScene(), f, before);
        env.Step(1, frame);
    }
    for (const IntField& f : IntFields(env.ActiveScene())) SetField(env.ActiveScene(), f, value);
    env.Step(3, frame);
}

TEST(HostileFields, IndexFieldsOutOfRangeOnEveryScreenAndPanelAreIgnored) {
    for (const std::string& sceneName : test::ShippedScenes()) {
        std::vector<std::string> buttons;
        {
            test::TestEngine env;
            ASSERT_TRUE(env.Load(sceneName));
            env.Step(2);
            buttons = ButtonPaths(env.ActiveScene());
        }
        buttons.insert(buttons.begin(), "");  // the screen as it opens
        for (const std::string& button : buttons) {
            for (const char* value : {"1000000", "-1000000", "2147483647"}) {  // the top: a count one step from wrapping
                SCOPED_TRACE(sceneName + " after " + (button.empty() ? "no click" : button) +
                             ", int fields " + value);
                test::TestEngine env;
                Log::Capture log;
                WritePlayedSaves(env);
                ASSERT_TRUE(env.Load(sceneName));
                env.Step(2);
                if (!button.empty())
                    if (GameObject* o = env.ActiveScene().FindPath(button))
                        if (Button* b = o->GetComponent<Button>()) b->Click();
                env.Step(2);
                SweepIntFields(env, value);
            }
        }
    }
}

// Panels a run opens only in play, which no button of a fresh screen reaches: the god result
// after some kills, the endless run's effect choice and its end panel. Each is put on screen as
// the run would, then swept like a screen.
TEST(HostileFields, IndexFieldsOutOfRangeOnThePanelsOfARunAreIgnored) {
    struct Case {
        const char* scene;
        const char* panel;
        std::function<void()> open;
    };
    auto godResult = [] {
        GameObject* canvas = Find("Canvas");
        GameObject* panel = canvas ? Instantiate(Resources::LoadTemplate("Prefabs/GodFail"), canvas->transform()) : nullptr;
        ASSERT_NE(panel, nullptr);
        auto result = std::make_shared<GodResult>();
        result->Kill = 3;
        for (int k = 1; k <= 3; ++k) result->GodName[static_cast<std::size_t>(k)] = "god " + std::to_string(k);
        panel->GetComponent<GodFail>()->Ini(result);
    };
    auto endless = [](bool choice) {
        return [choice] {
            if (GameObject* start = Find("Canvas/StartPanel/Panel/Start")) start->GetComponent<Button>()->Click();
            auto* gc = SceneLookup<UltimateGameControl>("Canvas");
            ASSERT_NE(gc, nullptr);
            if (choice) {
                gc->BasicEventRate = gc->EventRate = 10;  // the next roll opens the choice
            } else {
                gc->EndGame();
            }
        };
    };
    const Case cases[] = {
        {"GodGame", "result after three kills", godResult},
        {"GodGameExam", "result after three kills", godResult},
        {"GodGameChildren", "result after three kills", godResult},
        {"UltimateGame", "effect choice", endless(true)},
        {"UltimateGame", "end panel", endless(false)},
    };
    for (const Case& c : cases)
        for (const char* value : {"1000000", "-1000000", "2147483647"}) {  // the top: a count one step from wrapping
            SCOPED_TRACE(std::string(c.scene) + ", " + c.panel + ", int fields " + value);
            test::TestEngine env;
            Log::Capture log;
            ASSERT_TRUE(env.Load(c.scene));
            env.Step(2);
            c.open();
            env.Step(40);
            SweepIntFields(env, value, 0.4f);  // the result panel turns a name over every 0.67 s
        }
}

}  // namespace
}  // namespace fw
