// The player settings: the camera's field of view, the music and effects volumes and the mute, their limits, the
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
#include "platform/engine/SoundEffects.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A test models a change of scene by spawning another component in the same engine: the later one
// reads the file the earlier one saved, while the earlier one stays alive with its own value.
class SettingsTest : public ::testing::Test {
protected:
    // An ofstream does not create folders, so Data is made first. The stream is a temporary,
    // closed at the end of its statement, so the text is on disk before a component is spawned to
    // read it.
    void WriteSave(const std::string& name, const std::string& xml) {
        std::filesystem::create_directories(fx.data.Path() + "/Data");
        std::ofstream(fx.DataFile(name)) << xml;
    }
    // A file that is missing gives an empty string, not an error: a HasSubstr check then fails,
    // but a Not(HasSubstr) check would pass.
    std::string SaveText(const std::string& name) const {
        std::ifstream in(fx.DataFile(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The limits come as max, then min. The element's own fov is 50, unlike the 60 of the default
    // document, so a test can tell which of the two the camera took.
    CameraControl* SpawnCamera(float max, float min, float fov = 50) {
        GameObject* o = fx.Spawn(R"(<Object name="Cam" position="1,5,-7"><Camera fieldOfView=")" + std::to_string(fov) +
                                 R"("/><CameraControl Max=")" + std::to_string(max) + R"(" Min=")" + std::to_string(min) +
                                 R"("/></Object>)");
        fx.Step();
        return o->GetComponent<CameraControl>();
    }
    // The source's own volume of 0.3 differs from the default document's 0.7, so a test that sees
    // 0.7 knows the setting was applied over it.
    AudioPlayer* SpawnMusic() {
        GameObject* o = fx.Spawn(R"(<Object name="Music"><AudioSource volume="0.3"/><AudioPlayer Max="1" Min="0"/></Object>)");
        fx.Step();
        return o->GetComponent<AudioPlayer>();
    }

    test::TestEngine fx;
};

TEST_F(SettingsTest, FieldOfViewMovesInWholeDegreesWithinTheLimitsAndIsSavedAtEachStep) {
    CameraControl* cam = SpawnCamera(61.5f, 58.2f);
    EXPECT_EQ(cam->C->fieldOfView, 60);  // the default document
    cam->Add();
    EXPECT_EQ(cam->C->fieldOfView, 61);
    EXPECT_THAT(SaveText("CameraSetting"), HasSubstr("<FOV Value=\"61\""));
    cam->Add();
    EXPECT_EQ(cam->C->fieldOfView, 61);  // 62 would pass 61.5
    // Four presses make two steps: 61 to 60 to 59, then 58 is below 58.2 and the last two change
    // nothing. A step past a limit is dropped, not clamped, so the value stays a whole degree.
    for (int i = 0; i < 4; ++i) cam->Minus();
    EXPECT_EQ(cam->C->fieldOfView, 59);  // 58 would pass 58.2
    EXPECT_THAT(SaveText("CameraSetting"), HasSubstr("<FOV Value=\"59\""));
    // The wider limits and the element's 50 leave the save as the one source of 59.
    EXPECT_EQ(SpawnCamera(80, 40)->C->fieldOfView, 59);

    // A value saved by the older quarter-degree steps goes onto the whole degree either side.
    WriteSave("CameraSetting", "<CameraSetting><FOV Value=\"60.75\"/></CameraSetting>");
    CameraControl* up = SpawnCamera(80, 40);
    up->Add();
    EXPECT_EQ(up->C->fieldOfView, 61);
    // Written again because Add has just replaced 60.75 with 61 in the file.
    WriteSave("CameraSetting", "<CameraSetting><FOV Value=\"60.75\"/></CameraSetting>");
    CameraControl* down = SpawnCamera(80, 40);
    down->Minus();
    EXPECT_EQ(down->C->fieldOfView, 60);

    cam->ChangeFOV(72.5f);  // the live camera keeps its own value
    EXPECT_EQ(cam->C->fieldOfView, 59);
    // ChangeFOV writes its argument as given: 72.5 is past this camera's Max of 61.5 and is no
    // whole degree.
    EXPECT_THAT(SaveText("CameraSetting"), HasSubstr("<FOV Value=\"72.5\""));
}

TEST_F(SettingsTest, TheCameraFollowsThePlayerAtItsStartingOffsetOrStaysWithoutOne) {
    CameraControl* still = SpawnCamera(80, 40);
    fx.Step(3);
    EXPECT_EQ(still->transform().Position(), (Vector3{1, 5, -7}));

    GameObject* player = fx.Spawn(R"(<Object name="Hero" tag="Player" position="1,1,0"/>)");
    CameraControl* cam = SpawnCamera(80, 40);
    // The offset at the start is (1,5,-7) minus (1,1,0), which is (0,4,-7). Added to the player's
    // new (4,1,10) it gives (4,5,3), compared exactly since these are small whole numbers.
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
        // True for text that is no number: the camera keeps the 50 of its element and the file is
        // set aside. A number out of range is brought to the nearer limit instead, 0 and -5 to 40,
        // 500 to 80.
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
            // Stops the test before back() is called on an empty list, which is undefined. The
            // list grows over the cases, and the newest copy is its last.
            ASSERT_FALSE(fx.SetAsideCopies("CameraSetting").empty());
            EXPECT_EQ(fx.SetAsideCopies("CameraSetting").back(), file) << "kept byte for byte beside it";
        }
    }
}

TEST_F(SettingsTest, VolumesReachBothEndsInTenthsAndAreSavedAtEachStep) {
    AudioPlayer* music = SpawnMusic();
    EXPECT_FLOAT_EQ(music->AS->volume, 0.7f);  // the default document
    EXPECT_FLOAT_EQ(SoundEffects::Volume(), 0.8f);
    // 0.7 reaches 1 in three steps; the fourst press must leave it there.
    for (int i = 0; i < 4; ++i) music->Add();
    EXPECT_EQ(music->AS->volume, 1);
    EXPECT_THAT(SaveText("SoundSetting"), HasSubstr("<Volume Value=\"1\""));
    // Eight steps take 0.8 to 0 and four are spare. The check is for exactly 0, so the steps may
    // not leave the small remainder that repeated subtraction of 0.1 can.
    for (int i = 0; i < 12; ++i) music->MinusEffects();
    EXPECT_EQ(SoundEffects::Volume(), 0);
    EXPECT_EQ(music->AS->volume, 1);  // the music keeps its own volume
    EXPECT_THAT(SaveText("SoundSetting"), HasSubstr("Effects=\"0\""));

    for (int i = 0; i < 12; ++i) music->Minus();
    EXPECT_EQ(music->AS->volume, 0);
    // Unlike ChangeFOV, the argument does not reach the file: the live volume is 0, so 0 is saved
    // and not 0.5.
    music->ChangeVolume(0.5f);  // the live volume is what is kept
    EXPECT_THAT(SaveText("SoundSetting"), HasSubstr("<Volume Value=\"0\""));
    EXPECT_EQ(SpawnMusic()->AS->volume, 0);

    WriteSave("SoundSetting", "<SoundSetting><Volume Value=\"3\" Effects=\"-1\"/></SoundSetting>");
    EXPECT_EQ(SpawnMusic()->AS->volume, 1);
    EXPECT_EQ(SoundEffects::Volume(), 0);
}

TEST_F(SettingsTest, MuteSilencesBothAndKeepsTheirVolumesForLater) {
    AudioPlayer* music = SpawnMusic();
    music->SwitchMute();
    EXPECT_EQ(music->AS->volume, 0);
    EXPECT_EQ(SoundEffects::Volume(), 0);
    music->Confirm();  // a silent source while muted is not taken as the music volume
    EXPECT_THAT(SaveText("SoundSetting"), HasSubstr("<Volume Value=\"0.7\" Effects=\"0.8\" Mute=\"1\""));

    AudioPlayer* next = SpawnMusic();
    EXPECT_EQ(next->AS->volume, 0);
    // This player started at volume 0, so 0.7 and 0.8 can come back just from the saved volumes
    // beside the mute.
    next->SwitchMute();
    EXPECT_FLOAT_EQ(next->AS->volume, 0.7f);
    EXPECT_FLOAT_EQ(SoundEffects::Volume(), 0.8f);
}

// A file written before the effects volume and the mute existed reads as it always did: the
// effects follow the music, nothing is muted, and the first change adds the new attributes.
TEST_F(SettingsTest, AnOlderSoundFileStillReadsAndGainsTheNewSettingsOnItsFirstChange) {
    WriteSave("SoundSetting", "<SoundSetting>\n  <Volume Value=\"0.4\"/>\n</SoundSetting>");
    AudioPlayer* music = SpawnMusic();
    EXPECT_FLOAT_EQ(music->AS->volume, 0.4f);
    EXPECT_FLOAT_EQ(SoundEffects::Volume(), 0.4f);
    EXPECT_FALSE(music->Mute);
    EXPECT_THAT(SaveText("SoundSetting"), Not(HasSubstr("Effects")));  // reading changes nothing
    // The effects step from the 0.4 they took over from the music to 0.5, and the save now spells
    // out all three settings.
    music->AddEffects();
    EXPECT_THAT(SaveText("SoundSetting"), HasSubstr("<Volume Value=\"0.4\" Effects=\"0.5\" Mute=\"0\""));
}

TEST_F(SettingsTest, TheValueTextsFollowTheSettings) {
    GameObject* o = fx.Spawn(R"(<Object name="Root">
  <Object name="Fov"><Text/></Object><Object name="Vol"><Text/></Object><Object name="Sfx"><Text/></Object>
  <Object name="Mute"><Text/></Object>
  <Object name="Cam"><Camera/><CameraControl Max="80" Min="40" Show="@./Fov"/></Object>
  <Object name="Music"><AudioSource/><AudioPlayer Max="1" Min="0" Show="@./Vol" EffectsShow="@./Sfx"
    MuteShow="@./Mute" MuteOnText="muted" MuteOffText="on"/></Object>
</Object>)");
    fx.Step();
    auto text = [&](const char* name) { return o->transform().Find(name)->gameObject().GetComponent<Text>()->text; };
    EXPECT_EQ(text("Fov"), "60°");
    EXPECT_EQ(text("Vol"), "70%");
    EXPECT_EQ(text("Sfx"), "80%");
    EXPECT_EQ(text("Mute"), "on");
    o->transform().Find("Cam")->gameObject().GetComponent<CameraControl>()->Add();
    auto* player = o->transform().Find("Music")->gameObject().GetComponent<AudioPlayer>();
    player->Minus();
    player->AddEffects();
    // The mute brings what is heard to 0, yet the texts below still read 60% and 90%: they show
    // the settings, not the live volume.
    player->SwitchMute();
    EXPECT_EQ(text("Fov"), "61°");
    EXPECT_EQ(text("Vol"), "60%");
    EXPECT_EQ(text("Sfx"), "90%");
    EXPECT_EQ(text("Mute"), "muted");
}

// Whatever the camera or the music holds, the setting it saves is one the next scene reads.
TEST_F(SettingsTest, ExtremeSettingsAreSavedAsValuesTheirReadersTake) {
    // Both ends of the finite range, the two kinds of value that are not finite, and the smallest
    // positive float; min() would give the smallest normal one, which is larger.
    const float extremes[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min()};
    for (float extreme : extremes) {
        SCOPED_TRACE(extreme);
        CameraControl* cam = SpawnCamera(80, 40);
        cam->ChangeFOV(extreme);
        AudioPlayer* music = SpawnMusic();
        // Set on the source directly, past the player's Max and Min, so that Confirm meets the
        // extreme value itself.
        music->AS->volume = extreme;
        music->Confirm();
        Log::Capture log;
        CameraControl* next = SpawnCamera(80, 40);
        AudioPlayer* nextMusic = SpawnMusic();
        EXPECT_FALSE(log.Contains("will not be written")) << SaveText("CameraSetting") << SaveText("SoundSetting");
        EXPECT_TRUE(std::isfinite(next->C->fieldOfView));
        // A NaN fails both this and the next comparison, so the pair also rules it out.
        EXPECT_GE(nextMusic->AS->volume, 0.f);
        EXPECT_LE(nextMusic->AS->volume, 1.f);
    }
}

}  // namespace
}  // namespace fw
