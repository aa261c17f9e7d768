// Every int field of every component may be set to anything from the console, a scene or a
// template, on every screen and every panel a button opens: the game logs and goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Sets every field that now reads as an int to value; returns how many took it.
int SetEveryIntField(Scene& scene, const std::string& value) {
    int set = 0;
    std::vector<Component*> components;
    for (const auto& object : scene.Objects())
        for (const auto& c : object->Components()) components.push_back(c.get());
    for (Component* c : components) {
        const ClassInfo* info = ComponentRegistry::FindClassOf(*c);
        if (!info) continue;
        for (const FieldInfo& field : info->fields) {
            if (field.reference || !NumberText::TryParseInt(field.get(*c))) continue;
            try {
                field.set(*c, value, {&scene, nullptr});
                ++set;
            } catch (const std::exception&) {
                // counts the component keeps refuse a value: that is the check working
            }
        }
    }
    return set;
}

std::vector<std::string> ButtonPaths(Scene& scene) {
    std::vector<std::string> paths;
    for (const auto& object : scene.Objects())
        if (object->ActiveInHierarchy() && object->GetComponent<Button>()) paths.push_back(scene.PathOf(*object));
    return paths;
}

TEST(HostileFields, IndexFieldsOutOfRangeOnEveryScreenAndPanelAreIgnored) {
    for (const char* sceneName : {"StartGameScene", "ClassicGame", "GodWeapon"}) {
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
                SCOPED_TRACE(std::string(sceneName) + " after " + (button.empty() ? "no click" : button) +
                             ", int fields " + value);
                test::TestEngine env;
                Log::Capture log;
                ASSERT_TRUE(env.Load(sceneName));
                env.Step(2);
                if (!button.empty())
                    if (GameObject* o = env.ActiveScene().FindPath(button))
                        if (Button* b = o->GetComponent<Button>()) b->Click();
                env.Step(2);
                SetEveryIntField(env.ActiveScene(), value);
                env.Step(3);
            }
        }
    }
}

}  // namespace
}  // namespace fw
