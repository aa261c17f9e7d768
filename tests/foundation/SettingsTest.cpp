// The two player settings: the camera's field of view and the music volume, their limits, the
// saved values read by the next scene, and saves that cannot be used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/AudioPlayer.h"
#include "foundation/CameraControl.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

using ::testing::HasSubstr;

class SettingsTest : public ::testing::Test {
protected:
    void WriteSave(const std::string& name, const std::string& xml) {
        std::filesystem::create_directories(fx.data.Path() + "/Data");
        std::ofstream(fx.DataFile(name)) << xml;
    }
    std::string SaveText(const std::string& name) const {
        std::ifstream in(fx.DataFile(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    CameraControl* SpawnCamera(float max, float min, float fov = 50) {
        GameObject* o = fx.Spawn(R"(<Object name="Cam" position="1,5,-7"><Camera fieldOfView=")" + std::to_string(fov) +
                                 R"("/><CameraControl Max=")" + std::to_string(max) + R"(" Min=")" + std::to_string(min) +
                                 R"("/></Object>)");
        fx.Step();
        return o->GetComponent<CameraControl>();
    }
    AudioPlayer* SpawnMusic() {
        GameObject* o = fx.Spawn(R"(<Object name="Music"><AudioSource volume="0.3"/><AudioPlayer Max="1" Min="0"/></Object>)");
        fx.Step();
        return o->GetComponent<AudioPlayer>();
    }

    test::TestEngine fx;
};

TEST_F(SettingsTest, FieldOfViewStepsStayWithinTheLimitsAndConfirmSavesIt) {
    CameraControl* cam = SpawnCamera(60.2f, 59.6f);
    EXPECT_EQ(cam->C->fieldOfView, 60);  // the default document
    cam->Add();
    EXPECT_EQ(cam->C->fieldOfView, 60);  // 60.25 would pass 60.2
    cam->Minus();
    EXPECT_EQ(cam->C->fieldOfView, 59.75f);
    cam->Minus();
    EXPECT_EQ(cam->C->fieldOfView, 59.75f);
    EXPECT_THAT(SaveText("CameraSetting"), HasSubstr("Value=\"60\""));  // not saved before Confirm

    cam->Confirm();
    EXPECT_THAT(SaveText("CameraSetting"), HasSubstr("<FOV Value=\"59.75\""));
    EXPECT_EQ(SpawnCamera(80, 40)->C->fieldOfView, 59.75f);

    cam->ChangeFOV(72.5f);  // the live camera keeps its own value
    EXPECT_EQ(cam->C->fieldOfView, 59.75f);
    EXPECT_THAT(SaveText("CameraSetting"), HasSubstr("<FOV Value=\"72.5\""));
}

TEST_F(SettingsTest, TheCameraFollowsThePlayerAtItsStartingOffsetOrStaysWithoutOne) {
    CameraControl* still = SpawnCamera(80, 40);
    fx.Step(3);
    EXPECT_EQ(still->transform().Position(), (Vector3{1, 5, -7}));

    GameObject* player = fx.Spawn(R"(<Object name="Hero" tag="Player" position="1,1,0"/>)");
    CameraControl* cam = SpawnCamera(80, 40);
    player->transform().SetPosition({4, 1, 10});
    fx.Step();
    EXPECT_EQ(cam->transform().Position(), (Vector3{4, 5, 3}));

    Destroy(player);
    fx.Step(2);  // a player that is gone leaves the camera where it was
    EXPECT_EQ(cam->transform().Position(), (Vector3{4, 5, 3}));
}

TEST_F(SettingsTest, UnusableSavedFieldsOfViewAreNeverTakenAndAreKept) {
    const struct {
        const char* value;
        float expected;
        bool refused;
    } cases[] = {{"0", 40, false}, {"500", 80, false}, {"-5", 40, false}, {"wide", 50, true}, {"", 50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string file = std::string("<CameraSetting>\n  <FOV Value=\"") + c.value + "\"/>\n</CameraSetting>";
        WriteSave("CameraSetting", file);
        Log::Capture log;
        CameraControl* cam = SpawnCamera(80, 40);
        EXPECT_EQ(cam->C->fieldOfView, c.expected);
        EXPECT_TRUE(log.Contains("CameraSetting.xml"));
        cam->Confirm();
        if (c.refused) {
            ASSERT_FALSE(fx.SetAsideCopies("CameraSetting").empty());
            EXPECT_EQ(fx.SetAsideCopies("CameraSetting").back(), file) << "kept byte for byte beside it";
        }
    }
}

TEST_F(SettingsTest, VolumeReachesBothEndsInTenthsAndConfirmSavesTheLiveVolume) {
    AudioPlayer* music = SpawnMusic();
    EXPECT_FLOAT_EQ(music->AS->volume, 0.7f);  // the default document
    for (int i = 0; i < 3; ++i) music->Add();
    EXPECT_EQ(music->AS->volume, 1);
    music->Add();
    EXPECT_EQ(music->AS->volume, 1);
    music->Confirm();
    EXPECT_THAT(SaveText("SoundSetting"), HasSubstr("<Volume Value=\"1\""));

    for (int i = 0; i < 12; ++i) music->Minus();
    EXPECT_EQ(music->AS->volume, 0);
    music->ChangeVolume(0.5f);  // the live volume is what is kept
    EXPECT_THAT(SaveText("SoundSetting"), HasSubstr("<Volume Value=\"0\""));
    EXPECT_EQ(SpawnMusic()->AS->volume, 0);

    WriteSave("SoundSetting", "<SoundSetting><Volume Value=\"3\"/></SoundSetting>");
    EXPECT_EQ(SpawnMusic()->AS->volume, 1);
}

TEST_F(SettingsTest, TheValueTextsFollowTheSettings) {
    GameObject* o = fx.Spawn(R"(<Object name="Root">
  <Object name="Fov"><Text/></Object><Object name="Vol"><Text/></Object>
  <Object name="Cam"><Camera/><CameraControl Max="80" Min="40" Show="@./Fov"/></Object>
  <Object name="Music"><AudioSource/><AudioPlayer Max="1" Min="0" Show="@./Vol"/></Object>
</Object>)");
    fx.Step();
    Text* fov = o->transform().Find("Fov")->gameObject().GetComponent<Text>();
    Text* vol = o->transform().Find("Vol")->gameObject().GetComponent<Text>();
    EXPECT_EQ(fov->text, "60.00");
    EXPECT_EQ(vol->text, "70%");
    o->transform().Find("Cam")->gameObject().GetComponent<CameraControl>()->Add();
    o->transform().Find("Music")->gameObject().GetComponent<AudioPlayer>()->Minus();
    EXPECT_EQ(fov->text, "60.25");
    EXPECT_EQ(vol->text, "60%");
}

// Whatever the camera or the music holds, the setting it saves is one the next scene reads.
TEST_F(SettingsTest, ExtremeSettingsAreSavedAsValuesTheirReadersTake) {
    const float extremes[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min()};
    for (float extreme : extremes) {
        SCOPED_TRACE(extreme);
        CameraControl* cam = SpawnCamera(80, 40);
        cam->ChangeFOV(extreme);
        AudioPlayer* music = SpawnMusic();
        music->AS->volume = extreme;
        music->Confirm();
        Log::Capture log;
        CameraControl* next = SpawnCamera(80, 40);
        AudioPlayer* nextMusic = SpawnMusic();
        EXPECT_FALSE(log.Contains("will not be written")) << SaveText("CameraSetting") << SaveText("SoundSetting");
        EXPECT_TRUE(std::isfinite(next->C->fieldOfView));
        EXPECT_GE(nextMusic->AS->volume, 0.f);
        EXPECT_LE(nextMusic->AS->volume, 1.f);
    }
}

}  // namespace
}  // namespace fw
