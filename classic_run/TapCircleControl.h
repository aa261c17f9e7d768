// Animates a tap marker: it grows from nothing at a constant rate until it is removed.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;

class TapCircleControl : public Component {
public:
    float SpreadSpeed = 4;   // growth of the scale factor per second (template)
    float LiveTime = 0.3f;   // seconds the marker lives (template)
    float Alter = 0;         // current scale factor
    float OriginalX = 1;     // the marker's scale when created
    float OriginalY = 1;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(Fields<TapCircleControl>& f);

private:
    void ApplyScale();
};

}  // namespace fw
