// A one-line text entry: a tap on its button gives it the keyboard, typed text (the window's
// text events, an input method's words) goes to the end, backspace takes the last character
// off. Its `text` is what was entered; the child text `Display` shows it (with a caret while
// the field has the keyboard), or the placeholder in grey while empty and unfocused. The
// console sets `text` directly.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
class Text;

class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // in characters (code points); 0: no limit
    Ref<Text> Display;       // where the text shows
    Color textColor = Color::White();
    Color placeholderColor = {0.6f, 0.62f, 0.7f, 1};

    void Awake() override;   // a tap on the object's button focuses it
    void Update() override;  // takes this frame's typing when focused, then shows the text

    void Focus();
    bool Focused() const;
    // A field of the running scene has the keyboard: keys type into it instead of playing.
    static bool KeyboardTaken();

    static int CharacterCount(const std::string& utf8);
    // `text` + `typed`, without control characters, cut to `limit` characters (0: no limit).
    static std::string Appended(const std::string& text, const std::string& typed, int limit);
    static std::string WithoutLastCharacter(const std::string& utf8);

    static void Describe(Fields<InputField>& f);
};

}  // namespace fw
