/*
 * Keeps the live volume in the audio source itself: Start fills it from the save document, Add and
 * Minus step it, and Confirm writes it back through ChangeVolume. Start, Add and Minus also pass
 * it to the sound effects and refresh the percent text. A step that is never confirmed stays out
 * of the document.
 */
#include "foundation/AudioPlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/SoundEffects.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kDocument = "SoundSetting";
const char* const kRoot = "SoundSetting";
const char* const kElement = "Volume";
const char* const kValue = "Value";
const char* const kPercent = "%";
constexpr float kPercentFactor = 100;
constexpr float kSilent = 0, kFull = 1;
// Tenths do not add up exactly in binary: without this, 0.9 + 0.1 overshoots 1 and the player
// could never turn the music fully up.
constexpr float kTolerance = 1e-4f;
}  // namespace

// ---- First frame

void AudioPlayer::Start() {
    AS = GetComponent<AudioSource>();
    xml = SaveStore::Current().Open(kDocument);
    xmlNodeList = xml.Children(kRoot);
    try {
        for (const pugi::xml_node& node : xmlNodeList) {
            if (std::strcmp(node.name(), kElement) != 0 || !AS) continue;
            const float saved = ReadFloat(xml, node, kValue);
            // A saved 1.4 plays as 1 and is logged; the document keeps 1.4 until ChangeVolume
            // overwrites it.
            AS->volume = std::clamp(saved, kSilent, kFull);
            if (AS->volume != saved)
                Log::Write("SoundSetting.xml: Volume " + NumberText::General(saved) + " brought within 0 to 1");
        }
    } catch (const SaveFormatError& e) {
        // The exception ends the loop, and the source keeps the volume it had at that point, which
        // the effects then take over below.
        SaveStore::Current().Refuse(xml, kElement, e.what());
    }
    if (AS) SoundEffects::SetVolume(AS->volume);
    Display();
}

// ---- Button actions

void AudioPlayer::Add() {
    // A step is taken whole or not at all. With Max 1, 0.95 + 0.1 = 1.05 is refused and the volume
    // stays 0.95; from 0.9 the sum passes the tolerance and min trims any excess.
    if (AS && AS->volume + kStep <= Max + kTolerance) AS->volume = std::min(AS->volume + kStep, Max);
    if (AS) SoundEffects::SetVolume(AS->volume);  // the effects follow the one setting
    Display();
}

void AudioPlayer::Minus() {
    if (AS && AS->volume - kStep >= Min - kTolerance) AS->volume = std::max(AS->volume - kStep, Min);
    if (AS) SoundEffects::SetVolume(AS->volume);
    Display();
}

void AudioPlayer::Confirm() {
    ChangeVolume(AS ? AS->volume : 0);
}

void AudioPlayer::ChangeVolume(float) {
    if (!AS) {
        Log::Write("AudioPlayer on " + gameObject().name + ": no audio source; nothing to save");
        return;
    }
    // Writes through the node handles Start collected, so Start must have run. Only Volume
    // elements already present are updated; none is created.
    for (pugi::xml_node& node : xmlNodeList)
        if (std::strcmp(node.name(), kElement) == 0) WriteFloat(node, kValue, AS->volume);
    SaveStore::Current().Save(xml);
}

void AudioPlayer::Describe(Fields<AudioPlayer>& f) {
    f.Field("Max", &AudioPlayer::Max)
        .Field("Min", &AudioPlayer::Min)
        .Field("Show", &AudioPlayer::Show)
        .Method("Add", &AudioPlayer::Add)
        .Method("Minus", &AudioPlayer::Minus)
        .Method("Confirm", &AudioPlayer::Confirm)
        .Method("ChangeVolume", &AudioPlayer::ChangeVolume);
}

// ---- Helpers

void AudioPlayer::Display() {
    if (Show && AS) Show->text = NumberText::Fixed(AS->volume * kPercentFactor, 0) + kPercent;
}

}  // namespace fw
