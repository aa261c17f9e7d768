// The redeem result pop-up: a headline and a detail line, filled by the code panel, and a
// close button.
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

    void Awake() override;           // collects T, so the texts exist before the panel fills them

    void Used();                     // the code was redeemed before
    void Wrong();                    // no such code
    void Gain(const std::string& Type, float Value, GainCode* GC);  // what the code granted
    void Refused(const std::string& why);  // a code that could not be granted now; it stays unused
    void Close();                    // the pop-up's button

    static void Describe(Fields<ResultControl>& f);

private:
    void Show(const std::string& headline, const std::string& detail, bool good, float detailShrink = 0);
};

}  // namespace fw
