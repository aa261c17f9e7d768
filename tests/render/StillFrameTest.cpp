// A frame that would look like the last one is told without drawing it (the window then draws
// nothing while its picture stands still); any change a player could see must tell it apart.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Rendering.h"
#include "platform/ui/Widgets.h"
#include "tests/render/RenderFixture.h"

namespace fw::test {
namespace {

// The tests look these children up by name, and the panel starts half transparent so that a small
// step in its alpha still shows.
const std::string kScene = R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Label" position="0,600,0"><RectTransform size="800,120"/><Text text="得分:12" fontSize="64"/></Object>
  <Object name="Go" position="0,-600,0"><RectTransform size="600,160"/>
    <Image sprite="Pic/UI/Button" color="1,0.6,0.16,1"/><Button/></Object>
  <Object name="Panel" position="0,0,0"><RectTransform size="300,300"/><Image color="0.2,0.3,0.9,0.5"/></Object>
</Object>)";

using StillFrame = RenderFixture;

TEST_F(StillFrame, OnlyAFrameThatLooksTheSameAsTheLastCountsAsStill) {
    GameObject* canvas = t.Spawn(kScene);
    GameObject* camera = t.Spawn(R"(<Object name="Camera" position="0,5,-7" rotation="35,0,0"><Camera/></Object>)");
    GameObject* cube = t.Spawn(R"(<Object name="Cube"><MeshRenderer material="Material/Road/Stone"/></Object>)");
    // The result of Find is used unchecked, so a path must name a child in kScene.
    auto find = [&](const char* path) { return &canvas->transform().Find(path)->gameObject(); };
    Draw();
    EXPECT_TRUE(view.LastDrawChanged()) << "the first frame is always new";
    // Engine time passes here without a change to the scene, so counting frames alone must not
    // make a picture new.
    t.Step(5);
    Draw();
    EXPECT_FALSE(view.LastDrawChanged()) << "frames went by and nothing moved";

    // The cases run in this order on one scene and none is undone. The panel's alpha goes from 0.5
    // to 0.6 before the panel is hidden; the other way round, the alpha change would alter no
    // pixel and fail.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a text", [&] { find("Label")->GetComponent<Text>()->text = "得分:13"; }},
        {"a text's colour", [&] { find("Label")->GetComponent<Text>()->color = {1, 0, 0, 1}; }},
        {"an image's colour", [&] { find("Panel")->GetComponent<Image>()->color.a = 0.6f; }},
        {"a button turned off", [&] { find("Go")->GetComponent<Button>()->interactable = false; }},
        {"a widget moved", [&] { find("Go")->transform().localPosition.y += 20; }},
        {"a widget hidden", [&] { find("Panel")->SetActive(false); }},
        {"a cube turned", [&] { cube->transform().Rotate({0, 1, 0}); }},
        {"a cube's colour", [&] { cube->GetComponent<MeshRenderer>()->material.color.g = 0.5f; }},
        {"the camera moved", [&] { camera->transform().localPosition.x += 0.01f; }},
        {"the sky", [&] { camera->GetComponent<Camera>()->background.b = 0.2f; }},
    };
    for (const auto& c : cases) {
        // This picture is taken right before the change, so the comparison below sees this case
        // alone and not the ones before it.
        const Picture before = Draw();
        c.change();
        const Picture after = Draw();
        EXPECT_TRUE(view.LastDrawChanged()) << c.what;
        // Guards the case itself: the view could report a change that leaves every pixel equal,
        // and the case would then prove nothing.
        EXPECT_FALSE(before.pixels == after.pixels) << c.what << ": the case changes nothing a player sees";
        // The second draw of the changed scene checks that the change became the new basis for
        // comparison and is not reported again.
        Draw();
        EXPECT_FALSE(view.LastDrawChanged()) << c.what << ", drawn twice";
    }
}

}  // namespace
}  // namespace fw::test
