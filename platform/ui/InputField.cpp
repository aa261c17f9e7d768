/*
 * Keeps keyboard focus in one process-wide slot and edits UTF-8 text by whole code points. A click
 * on the object's button calls Focus, which fills the slot; each Update of the field found there
 * applies backspace and typing, then refreshes the display. The editing helpers are static and
 * touch no field state.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

// The one field that has the keyboard, per running engine.
struct FocusSlot {
    // Focusing another field overwrites this, so the previous one loses the keyboard without being
    // told. The engine id makes a slot filled under another engine count as unfocused.
    Ref<InputField> field;
    std::uint64_t engineId = 0;
};

FocusSlot& Slot() {
    static FocusSlot slot;
    return slot;
}

const char* const kCaret = "|";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

void InputField::Awake() {
    if (Button* button = GetComponent<Button>()) {
        Ref<InputField> self(this);
        // Captures a Ref instead of this, and does nothing when the field can no longer be
        // reached.
        button->AddListener([self] {
            if (InputField* field = self.Get()) field->Focus();
        });
    }
}

void InputField::Focus() {
    Slot().field = Ref<InputField>(this);
    Slot().engineId = Engine::Current().Id();
}

bool InputField::Focused() const {
    const FocusSlot& slot = Slot();
    return slot.engineId == Engine::Current().Id() && slot.field.Get() == this;
}

bool InputField::KeyboardTaken() {
    const FocusSlot& slot = Slot();
    const InputField* field = slot.field.Get();
    // HasCurrent must come before Current. An inactive field does not hold the keyboard, though
    // the slot still names it.
    return Engine::HasCurrent() && slot.engineId == Engine::Current().Id() && field &&
           field->gameObject().ActiveInHierarchy();
}

void InputField::Update() {
    if (Focused()) {
        const InputState& input = Engine::Current().Input();
        // Backspace goes first, so it removes a character from before this frame's typing.
        if (input.KeyDown("backspace")) text = WithoutLastCharacter(text);
        text = Appended(text, input.TextThisFrame(), characterLimit);
    }
    if (Text* display = Display.Get()) {
        // A caret marks the field that has the keyboard.
        const bool focused = Focused();
        const bool showPlaceholder = text.empty() && !focused;
        display->text = showPlaceholder ? placeholder : text + (focused ? kCaret : "");
        display->color = showPlaceholder ? placeholderColor : textColor;
    }
}

int InputField::CharacterCount(const std::string& utf8) {
    int count = 0;
    for (const unsigned char c : utf8)
        if (!IsContinuation(c)) ++count;
    // Counting every byte but the continuations counts code points: a two-byte "é" is 1.
    return count;
}

std::string InputField::Appended(const std::string& text, const std::string& typed, int limit) {
    std::string out = text;
    int count = CharacterCount(out);
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t end = i + 1;
        while (end < typed.size() && IsContinuation(static_cast<unsigned char>(typed[end]))) ++end;
        const unsigned char lead = static_cast<unsigned char>(typed[i]);
        const bool control = lead < 0x20 || lead == 0x7F;
        if (!control) {
            // Whole characters only are dropped at the limit. Text already over it is kept as it
            // is, and nothing is added.
            if (limit > 0 && count >= limit) break;
            out.append(typed, i, end - i);
            ++count;
        }
        i = end;
    }
    return out;
}

std::string InputField::WithoutLastCharacter(const std::string& utf8) {
    std::size_t end = utf8.size();
    while (end > 0 && IsContinuation(static_cast<unsigned char>(utf8[end - 1]))) --end;
    // end - 1 is now the lead byte: for "aé", 3 bytes, end stops at 2 and one byte remains. Empty
    // text stays empty.
    return utf8.substr(0, end > 0 ? end - 1 : 0);
}

void InputField::Describe(Fields<InputField>& f) {
    f.Field("text", &InputField::text)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("Display", &InputField::Display)
        .Field("textColor", &InputField::textColor)
        .Field("placeholderColor", &InputField::placeholderColor);
}

}  // namespace fw
