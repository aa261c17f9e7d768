// A UI object's beat when something hits it: it shakes sideways and its image flashes a
// colour, both fading over Duration seconds of unscaled time, then it is back where and as it
// was. A steady sine, not random, so a replayed run looks the same.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
class Image;

class Jolt : public Component {
public:
    Ref<Image> Flash;                        // the image that flashes (template)
    float Duration = 0.3f;                   // seconds, unscaled (template)
    float Shakes = 4;                        // swings over the duration (template)
    float Timer = 0;                         // unscaled seconds since the last kick; Duration when still

    void Awake() override;                   // remembers the rest position and colour
    void Update() override;

    // Starts a beat: a swing of `amplitude` canvas units (0 only flashes) and a flash of `color`.
    void Kick(float amplitude, Color color);

    static void Describe(Fields<Jolt>& f);

private:
    Vector3 home_;
    Color rest_;
    Color flash_;
    float amplitude_ = 0;
};

}  // namespace fw
