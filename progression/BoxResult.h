// The panel shown after a box opens: the box, its name and all six rolls, the granted ones in
// green. Closing it reloads the box screen, which then reads the emptied slot from the file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "progression/BasicBox.h"

namespace fw {

template <class T>
class Fields;
class Image;
class Text;

class BoxResult : public Component {
  public:
    std::vector<Ref<Text>> T;   // every text under the panel: [0] name, [1..6] the rolls in stat order
    std::vector<Ref<Image>> I;  // every image under the panel: [1] the box

    void Awake() override;

    // The six rolls in stat order; Used[i] = 1 marks roll i (1 to 6) as granted.
    void Ini(float A1, float A2, float A3, float A4, float A5, float A6,
             const std::array<int, BasicBox::kStats + 1>& Used, const std::string& Spr,
             const std::string& Name);
    void DoClose();  // button: back to the box screen

    static void Describe(Fields<BoxResult>& f);
};

}  // namespace fw
