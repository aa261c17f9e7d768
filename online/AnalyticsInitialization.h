// Starts the engine's online services when its scene first runs: here the analytics service
// the game reports to, so the first event of the session finds it ready.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;

class AnalyticsInitialization : public Component {
public:
    void Start() override;
    static void Describe(Fields<AnalyticsInitialization>&) {}
};

}  // namespace fw
