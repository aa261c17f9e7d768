/*
 * Polls the keyboard each frame and sends what it finds through DoType and DoErase, the same
 * operations registered for calls by name, so both routes obey one filter and one length limit.
 */
#include "economy/CodeKeypad.h"

#include <cctype>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Input.h"
#include "platform/ui/Widgets.h"

namespace fw {

void CodeKeypad::Update() {
    for (char c = 'a'; c <= 'z'; ++c)
        if (Input::GetKeyDown(std::string(1, c))) DoType(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c)
        if (Input::GetKeyDown(std::string(1, c))) DoType(std::string(1, c));
    if (Input::GetKeyDown("backspace")) DoErase();
}

void CodeKeypad::DoType(const std::string& key) {
    // With 16 characters held, a further key is dropped; it replaces nothing.
    if (!T || key.empty() || T->text.size() >= kMaxLength) return;
    // isalnum and toupper are undefined for negative char values, hence the unsigned char.
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (!std::isalnum(c)) return;
    T->text += static_cast<char>(std::toupper(c));
}

void CodeKeypad::DoErase() {
    if (T && !T->text.empty()) T->text.pop_back();
}

void CodeKeypad::DoClear() {
    if (T) T->text.clear();
}

void CodeKeypad::Describe(Fields<CodeKeypad>& f) {
    f.Field("T", &CodeKeypad::T)
        .Method("DoType", &CodeKeypad::DoType)
        .Method("DoErase", &CodeKeypad::DoErase)
        .Method("DoClear", &CodeKeypad::DoClear);
}

}  // namespace fw
