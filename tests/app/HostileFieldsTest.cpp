// Every int field of every component may be set to anything from the console, a scene or a
// template, on every screen and every panel a button opens: the game logs and goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
void SweepIntFields(test::TestEngine& env, const std::string& value) {
    for (const IntField& f : IntFields(env.ActiveScene())) {
        if (!f.component) continue;
        const std::string before = f.field->get(*f.component);
        if (!SetField(env.ActiveScene(), f, value)) continue;
        env.Step(2);
        SetField(env.ActiveScene(), f, before);
        env.Step();
    }
    for (const IntField& f : IntFields(env.ActiveScene())) SetField(env.ActiveScene(), f, value);
    env.Step(3);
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
            for (const char* value : {"1000000", "-1000000"}) {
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

}  // namespace
}  // namespace fw
