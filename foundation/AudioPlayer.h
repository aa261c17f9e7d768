// The music: its volume, raised or lowered by the player and kept in SoundSetting.xml once
// confirmed.
#pragma once

#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class AudioSource;
class Text;

class AudioPlayer : public Component {
public:
    static constexpr float kStep = 0.1f;     // volume per Add or Minus

    Ref<AudioSource> AS;                     // this object's music source
    float Max = 1;                           // loudest, 0 to 1
    float Min = 0;                           // quietest
    Ref<Text> Show;                          // shows the volume in percent, when set
    SaveDocument xml;                        // SoundSetting.xml
    std::vector<pugi::xml_node> xmlNodeList; // its root's children

    void Start() override;

    void Add();                              // +kStep while it stays within Max
    void Minus();                            // -kStep while it stays within Min
    void Confirm();                          // saves the live volume
    void ChangeVolume(float Volume);         // saves the live volume; the argument is not used

    static void Describe(Fields<AudioPlayer>& f);

private:
    void Display();
};

}  // namespace fw
