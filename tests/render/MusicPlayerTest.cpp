// The scene's music follows its AudioSource, and a missing sound device or clip costs nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/render/AudioDevice.h"
#include "platform/render/MusicPlayer.h"
#include "tests/support/TestEngine.h"

namespace fw::test {
namespace {

TEST(MusicPlayer, PlaysTheScenesClipAndFollowsItsVolumeAndClipEveryFrame) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card here, and no noise from its driver
    TestEngine t;
    AudioDevice device;
    MusicPlayer music(SourceResources(), device);
    GameObject* player = t.Spawn(R"(<Object name="Music"><AudioSource clip="Audio/Menu" volume="0.5"/></Object>)");
    auto* source = player->GetComponent<AudioSource>();
    // The window opens the device while it draws; until it is open the music waits, silently.
    music.Follow(t.ActiveScene());
    EXPECT_EQ(music.Playing(), "");
    EXPECT_EQ(music.MixerVolume(), 0);
    device.OpenInBackground();
    ASSERT_TRUE(device.Wait());
    ASSERT_TRUE(music.Audible());
    music.Follow(t.ActiveScene());
    EXPECT_EQ(music.Playing(), "Audio/Menu");
    EXPECT_EQ(music.MixerVolume(), 64);

    source->volume = 0.25f;  // the settings screen's slider
    music.Follow(t.ActiveScene());
    EXPECT_EQ(music.MixerVolume(), 32);
    source->volume = 7;
    music.Follow(t.ActiveScene());
    EXPECT_EQ(music.MixerVolume(), MIX_MAX_VOLUME);

    {
        Log::Capture log;
        source->clip = "Audio/NoSuchTune";
        music.Follow(t.ActiveScene());
        music.Follow(t.ActiveScene());
        EXPECT_EQ(music.Playing(), "");
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("Audio/NoSuchTune"));

        source->clip = "../../etc/passwd";
        music.Follow(t.ActiveScene());
        EXPECT_EQ(music.Playing(), "");
        EXPECT_TRUE(log.Contains("not a resource path"));

        // A name the file system cannot even look up is as missing as any other.
        source->clip = "Audio/" + std::string(300, 'x');
        EXPECT_NO_THROW(music.Follow(t.ActiveScene()));
        EXPECT_EQ(music.Playing(), "");
        EXPECT_TRUE(log.Contains("not found"));
    }

    source->clip = "Audio/Menu";
    music.Follow(t.ActiveScene());
    EXPECT_EQ(music.Playing(), "Audio/Menu");
    player->SetActive(false);
    music.Follow(t.ActiveScene());
    EXPECT_EQ(music.Playing(), "");
}

TEST(AudioDevice, AMachineWhoseSoundDeviceFailsFallsBackToTheSilentDriver) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        Log::Capture log;
        AudioDevice device;
        EXPECT_TRUE(device.Open());
        EXPECT_FALSE(log.Contains("sounds are off"));
    }
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, WhatTheSoundLibrariesPrintWhileItOpensGoesToTheLogFileNotTheTerminal) {
    // ALSA on a machine without a card prints a screenful while it looks for one.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    TempDir dir;
    const std::string logFile = dir.Path() + "/forkway.log";
    Log::SetFile(logFile);
    std::fflush(stderr);
    std::FILE* terminal = std::tmpfile();
    const int kept = dup(STDERR_FILENO);
    dup2(fileno(terminal), STDERR_FILENO);
    {
        AudioDevice device;
        EXPECT_TRUE(device.Open());
        Log::Write("a line of the game's own");
    }
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
    Log::SetFile("");
    std::rewind(terminal);
    std::string shown;
    for (char buffer[1024]; std::fgets(buffer, sizeof buffer, terminal);) shown += buffer;
    std::fclose(terminal);
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");

    EXPECT_EQ(shown, "a line of the game's own\n");
    std::ifstream in(logFile);
    std::stringstream logged;
    logged << in.rdbuf();
    EXPECT_NE(logged.str().find("a line of the game's own"), std::string::npos);
}

}  // namespace
}  // namespace fw::test
