// Typing on the code panel: the on-screen keys and the keyboard's letters, digits and
// backspace put the code into the panel's text, letters in upper case.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Text;

class CodeKeypad : public Component {
public:
    static constexpr std::size_t kMaxLength = 16;  // longer than any code of the list

    Ref<Text> T;                       // the typed code (set in the scene)

    void Update() override;            // the keyboard

    void DoType(const std::string& key);  // a key: its first character, upper-cased
    void DoErase();                    // the last character
    void DoClear();                    // everything

    static void Describe(Fields<CodeKeypad>& f);
};

}  // namespace fw
