// The sound settings: the music volume, the effects volume and a mute, each saved in
// SoundSetting.xml as soon as it changes. The music volume is the document's Volume Value; the
// effects volume and the mute are attributes beside it, so a file without them still reads
// (the effects then follow the music, as they did before they had a setting of their own).
#pragma once

#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Button;
class AudioSource;
class Text;

class AudioPlayer : public Component {
public:
    static constexpr float kStep = 0.1f;     // volume per Add or Minus

    Ref<AudioSource> AS;                     // this object's music source
    float Max = 1;                           // loudest, 0 to 1
    float Min = 0;                           // quietest
    Ref<Text> Show;                          // shows the music volume in percent, when set
    Ref<Text> EffectsShow;                   // shows the effects volume in percent, when set
    Ref<Text> MuteShow;                      // shows MuteOnText or MuteOffText, when set
    Ref<Button> MinusButton, AddButton;      // the music's - and +, off at Min and Max, when set
    Ref<Button> EffectsMinusButton, EffectsAddButton;  // the same for the effects
    std::string MuteOnText;                  // caption of the mute switch while muted
    std::string MuteOffText;                 // and while the sound is on
    float Music = 0.7f;                      // the music volume setting (kept while muted)
    float Effects = 0.7f;                    // the effects volume setting
    bool Mute = false;                       // silences music and effects, keeping both settings
    SaveDocument xml;                        // SoundSetting.xml
    std::vector<pugi::xml_node> xmlNodeList; // its root's children

    void Start() override;

    void Add();                              // music +kStep while it stays within Max; saved
    void Minus();                            // music -kStep while it stays within Min; saved
    void AddEffects();                       // the same for the effects
    void MinusEffects();
    void SwitchMute();                       // mutes or unmutes; saved
    void Confirm();                          // saves the live volume
    void ChangeVolume(float Volume);         // saves the live volume; the argument is not used

    static void Describe(Fields<AudioPlayer>& f);

private:
    void Apply();                            // the settings onto the music source and the effects
    void Save();
    void Display();
};

}  // namespace fw
