// Sound effects: every name the game asks for has its sound, the one volume setting governs
// them, and a name that is no plain file name never reaches the disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SoundEffects.h"
#include "platform/render/AudioDevice.h"
#include "platform/render/SoundEffectPlayer.h"
#include "tests/support/TestEngine.h"

namespace fw::test {
namespace {

TEST(SoundEffectPlayer, PlaysEveryEffectTheGameNamesAndSkipsBadNamesAndSilence) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TestEngine t;
    AudioDevice device;
    ASSERT_TRUE(device.Open());
    SoundEffectPlayer effects(SourceResources(), device);
    Log::Capture log;
    SoundEffects::TakeQueued();
    SoundEffects::SetVolume(0.5f);
    const char* const names[] = {"Tap", "Button", "Refuse", "Buff", "Debuff", "Speed", "Bonus",
                                 "Fork", "Stage", "Fall", "Lose", "Win", "Box", "Lottery"};
    for (const char* name : names) SoundEffects::Play(name);
    effects.PlayQueued();
    EXPECT_EQ(effects.Played(), 14) << "each effect has its file under Audio/Sfx";
    EXPECT_FALSE(log.Contains("cannot be read"));

    SoundEffects::Play("../Menu");
    effects.PlayQueued();
    EXPECT_EQ(effects.Played(), 14);
    EXPECT_TRUE(log.Contains("not a plain name"));

    SoundEffects::SetVolume(0);  // the setting at silence plays nothing
    SoundEffects::Play("Tap");
    effects.PlayQueued();
    EXPECT_EQ(effects.Played(), 14);
    EXPECT_TRUE(SoundEffects::TakeQueued().empty()) << "played or not, requests do not pile up";
    SoundEffects::SetVolume(1);
}

}  // namespace
}  // namespace fw::test
