/*
 * Holds a music volume, an effects volume and a mute, and passes them on to the music source and
 * the sound effects. Start reads them from the save document; after that a button action changes a
 * field, calls Apply to make it heard and shown, then Save to store it. The fields are the master
 * copy, not the live volumes: while muted the source plays at 0 and Music keeps its value.
 * ChangeVolume goes the other way and takes the live volume into Music. The nodes in xmlNodeList
 * are handles into xml, so Start has to fill both before Save can write.
 */
#include "foundation/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/SoundEffects.h"
#include "platform/text/NumberText.h"
#include "platform/ui/PageTurn.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kDocument = "SoundSetting";
const char* const kRoot = "SoundSetting";
const char* const kElement = "Volume";
const char* const kValue = "Value";
const char* const kEffects = "Effects";
const char* const kMute = "Mute";
const char* const kMuted = "1", *const kUnmuted = "0";
const char* const kPercent = "%";
constexpr float kPercentFactor = 100;
constexpr float kSilent = 0, kFull = 1;
// Tenths do not add up exactly in binary: without this, 0.9 + 0.1 overshoots 1 and the player
// could never turn the music fully up.
constexpr float kTolerance = 1e-4f;

// NaN is tested first because it compares false with both limits, so clamp would let it through;
// it becomes silence instead.
float Within(float v) { return std::isnan(v) ? kSilent : std::clamp(v, kSilent, kFull); }

// One step of a volume within [min, max]; unchanged when the step would leave it.
float Stepped(float v, float step, float min, float max) {
    // With limits 0 and 1, 0.7 steps up to 0.8, but 0.95 stays at 0.95, since 1.05 is past the
    // limit: a step is refused whole, not cut short. The clamp removes the tiny excess that the
    // tolerance lets in.
    const float next = v + step;
    if (next > max + kTolerance || next < min - kTolerance) return v;
    return std::clamp(next, min, max);
}
}  // namespace

// ---- First frame

void AudioPlayer::Start() {
    AS = GetComponent<AudioSource>();
    // The source's own volume is the starting value, kept when the document has no Volume element.
    if (AS) Music = AS->volume;
    bool effectsRead = false;
    xml = SaveStore::Current().Open(kDocument);
    xmlNodeList = xml.Children(kRoot);
    try {
        for (const pugi::xml_node& node : xmlNodeList) {
            if (std::strcmp(node.name(), kElement) != 0) continue;
            const float saved = ReadFloat(xml, node, kValue);
            Music = Within(saved);
            if (Music != saved)
                Log::Write("SoundSetting.xml: Volume " + NumberText::General(saved) + " brought within 0 to 1");
            // Older files have neither attribute: the effects follow the music and nothing is muted.
            if (!ReadText(node, kEffects).empty()) {
                Effects = Within(ReadFloat(xml, node, kEffects));
                effectsRead = true;
            }
            // A missing attribute, or text other than "1", counts as not muted.
            Mute = ReadText(node, kMute) == kMuted;
        }
    } catch (const SaveFormatError& e) {
        SaveStore::Current().Refuse(xml, kElement, e.what());
    }
    // This comes after the catch, so the effects also follow the music when reading stopped on a
    // format error before their value was taken.
    if (!effectsRead) Effects = Music;
    Apply();
}

// ---- Button actions

void AudioPlayer::Add() {
    Music = Stepped(Music, kStep, Min, Max);
    Apply();
    Save();
}

void AudioPlayer::Minus() {
    Music = Stepped(Music, -kStep, Min, Max);
    Apply();
    Save();
}

void AudioPlayer::AddEffects() {
    Effects = Stepped(Effects, kStep, Min, Max);
    Apply();
    Save();
    SoundEffects::Play("Tap");  // the new loudness, heard at once
}

void AudioPlayer::MinusEffects() {
    Effects = Stepped(Effects, -kStep, Min, Max);
    Apply();
    Save();
    SoundEffects::Play("Tap");
}

void AudioPlayer::SwitchMute() {
    // Music and Effects stay untouched, so the next switch brings back the same loudness.
    Mute = !Mute;
    Apply();
    Save();
}

void AudioPlayer::Confirm() {
    ChangeVolume(AS ? AS->volume : 0);
}

// With Music at 0.7 and the mute on, the source stands at 0; taking that over would lose the 0.7,
// so a muted call saves the fields as they are.
void AudioPlayer::ChangeVolume(float) {
    if (!AS) {
        Log::Write("AudioPlayer on " + gameObject().name + ": no audio source; nothing to save");
        return;
    }
    // The live volume is the setting, unless it is silent only because of the mute.
    if (!Mute) Music = Within(AS->volume);
    Save();
}

void AudioPlayer::Describe(Fields<AudioPlayer>& f) {
    f.Field("Max", &AudioPlayer::Max)
        .Field("Min", &AudioPlayer::Min)
        .Field("Show", &AudioPlayer::Show)
        .Field("EffectsShow", &AudioPlayer::EffectsShow)
        .Field("MuteShow", &AudioPlayer::MuteShow)
        .Field("MinusButton", &AudioPlayer::MinusButton)
        .Field("AddButton", &AudioPlayer::AddButton)
        .Field("EffectsMinusButton", &AudioPlayer::EffectsMinusButton)
        .Field("EffectsAddButton", &AudioPlayer::EffectsAddButton)
        .Field("MuteOnText", &AudioPlayer::MuteOnText)
        .Field("MuteOffText", &AudioPlayer::MuteOffText)
        .Derived("Music", &AudioPlayer::Music)
        .Derived("Effects", &AudioPlayer::Effects)
        .Derived("Mute", &AudioPlayer::Mute)
        .Method("Add", &AudioPlayer::Add)
        .Method("Minus", &AudioPlayer::Minus)
        .Method("AddEffects", &AudioPlayer::AddEffects)
        .Method("MinusEffects", &AudioPlayer::MinusEffects)
        .Method("SwitchMute", &AudioPlayer::SwitchMute)
        .Method("Confirm", &AudioPlayer::Confirm)
        .Method("ChangeVolume", &AudioPlayer::ChangeVolume);
}

// ---- Helpers

void AudioPlayer::Apply() {
    if (AS) AS->volume = Mute ? kSilent : Music;
    SoundEffects::SetVolume(Mute ? kSilent : Effects);
    Display();
}

void AudioPlayer::Save() {
    // Writes the fields rather than the live volumes, so saving while muted still stores the real
    // settings. Children with other names are left alone.
    for (pugi::xml_node& node : xmlNodeList) {
        if (std::strcmp(node.name(), kElement) != 0) continue;
        WriteFloat(node, kValue, Music);
        WriteFloat(node, kEffects, Effects);
        WriteText(node, kMute, Mute ? kMuted : kUnmuted);
    }
    SaveStore::Current().Save(xml);
}

void AudioPlayer::Display() {
    if (Show) Show->text = NumberText::Fixed(Music * kPercentFactor, 0) + kPercent;
    if (EffectsShow) EffectsShow->text = NumberText::Fixed(Effects * kPercentFactor, 0) + kPercent;
    if (MuteShow) MuteShow->text = Mute ? MuteOnText : MuteOffText;
    // A step that Stepped would refuse is a button that says why.
    const auto atEnd = [this](float v, float step) { return Stepped(v, step, Min, Max) == v; };
    // A refused step returns its input unchanged, so an exact comparison is enough to tell that a
    // button has nothing left to do.
    ShowTurnButtons(MinusButton.Get(), AddButton.Get(), atEnd(Music, -kStep), atEnd(Music, kStep));
    ShowTurnButtons(EffectsMinusButton.Get(), EffectsAddButton.Get(), atEnd(Effects, -kStep), atEnd(Effects, kStep));
}

}  // namespace fw
