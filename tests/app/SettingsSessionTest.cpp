// The settings through the console: a sound file from before the effects volume and the mute
// reads as it did, and the settings behind the gear are kept in it as they change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Console.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

TEST(SettingsSession, AnOlderSoundFileReadsAndKeepsTheNewVolumesBesideItsOwn) {
    test::TestEngine env;
    std::filesystem::create_directories(env.data.Path() + "/Data");
    std::ofstream(env.DataFile("SoundSetting")) << "<SoundSetting>\n  <Volume Value=\"0.4\"/>\n</SoundSetting>\n";
    std::ostringstream out;
    Console console(*env.engine, out);
    std::istringstream script(
        "load StartGameScene\n"
        "step 2\n"
        "expect Music AudioSource.volume 0.4\n"
        "expect Music AudioPlayer.Effects 0.4\n"
        "click Canvas/Menu/Header/Gear\n"
        "step\n"
        "expect Canvas/Settings/Panel/Effects/Value Text.text 40%\n"
        "click Canvas/Settings/Panel/Effects/Plus\n"
        "click Canvas/Settings/Panel/Volume/Plus\n"
        "click Canvas/Settings/Panel/Mute/Switch\n"
        "click Canvas/Settings/Panel/FOV/Plus\n"
        "data SoundSetting\n"
        "data CameraSetting\n"
        "load StartGameScene\n"
        "step 2\n"
        "expect Music AudioSource.volume 0\n"
        "expect Music AudioPlayer.Music 0.5\n"
        "expect MainCamera Camera.fieldOfView 61\n");
    EXPECT_EQ(console.Run(script), 0) << out.str();
    EXPECT_NE(out.str().find("<SoundSetting><Volume Value=\"0.5\" Effects=\"0.5\" Mute=\"1\" /></SoundSetting>"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("<CameraSetting><FOV Value=\"61\" /></CameraSetting>"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace fw
