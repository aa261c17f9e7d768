// The scene's music follows its AudioSource, and a missing sound device or clip costs nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/render/MusicPlayer.h"
#include "tests/support/TestEngine.h"

namespace fw::test {
namespace {

TEST(MusicPlayer, PlaysTheScenesClipAndFollowsItsVolumeAndClipEveryFrame) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card here, and no noise from its driver
    TestEngine t;
    MusicPlayer music(SourceResources());
    ASSERT_TRUE(music.Audible());
    music.Follow(t.ActiveScene());
    EXPECT_EQ(music.Playing(), "");

    GameObject* player = t.Spawn(R"(<Object name="Music"><AudioSource clip="Audio/Menu" volume="0.5"/></Object>)");
    auto* source = player->GetComponent<AudioSource>();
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

TEST(MusicPlayer, AMachineWhoseSoundDeviceFailsFallsBackToTheSilentDriver) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        MusicPlayer music(SourceResources());
        EXPECT_TRUE(music.Audible());
    }
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace fw::test
