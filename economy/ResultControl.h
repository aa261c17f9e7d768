// The redeem result: a headline and a detail line, filled by the code panel; a pop-up with a
// close button, or the answer under the code panel's field.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class GainCode;
class Text;

class ResultControl : public Component {
public:
    std::vector<Ref<Text>> T;        // the pop-up's texts in hierarchy order: [0] headline, [1] detail
    float WrongShrink = 20;          // the wrong code's smaller detail line; 0 where the line is small already
    std::string LaterText;           // after a refusal the code can outlive: it still works (template)
    std::string NeverHeadline;       // a refusal the code can never outlive (template)
    std::string NeverText;           // and what that means for the code (template)

    void Awake() override;           // collects T, so the texts exist before the panel fills them

    void Used();                     // the code was redeemed before
    void Wrong();                    // no such code
    void Gain(const std::string& Type, float Value, GainCode* GC);  // what the code granted
    // A code that was not granted; it stays unused. later: the same code may work another time.
    void Refused(const std::string& why, bool later);
    void Close();                    // the pop-up's button

    static void Describe(Fields<ResultControl>& f);

private:
    void Show(const std::string& headline, const std::string& detail, bool good, float detailShrink = 0);
};

}  // namespace fw
