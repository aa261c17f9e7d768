// A locked slot of the box strip: shows what unlocks it.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fw {

template <class T>
class Fields;
class Text;

class LockedBox : public Component {
  public:
    Ref<Text> T;  // the first text under the entry

    void Awake() override;

    void Ini(const std::string& need);  // the unlock rule's text

    static void Describe(Fields<LockedBox>& f);
};

}  // namespace fw
