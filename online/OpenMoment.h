// The button that opens the store's community page in portrait.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;

class OpenMoment : public Component {
public:
    void DoOpen();
    static void Describe(Fields<OpenMoment>& f);
};

}  // namespace fw
