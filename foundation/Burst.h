// Short bursts that give a run's moments a beat: sparks where a pickup is taken or a strike
// lands, dust where the walker turns. A burst template is one object whose children are the
// sparks, laid out around it; they fly out to Spread times their start offset, rise by Rise
// and shrink to nothing over Life seconds, then the burst goes. The pattern is the template's
// own (no random draws), it counts unscaled time (a burst in the frame a run ends still
// finishes) and it carries no collider, so it never changes a run.
//
// Contents: Burst (the component) · SpawnBurst / SpawnCanvasBurst (place one, tinted).
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
class Transform;

class Burst : public Component {
public:
    float Life = 0.4f;                       // seconds, unscaled (template)
    float Spread = 2.5f;                     // how far the sparks fly, times their start offset (template)
    float Rise = 0;                          // how far they rise meanwhile, in their parent's units (template)
    float Timer = 0;                         // unscaled seconds since it appeared

    void Awake() override;                   // remembers where each spark starts
    void Update() override;

    // Every spark's colour (a mesh's or an image's), alpha included.
    void Tint(Color color);

    static void Describe(Fields<Burst>& f);

private:
    struct Spark {
        Ref<Transform> transform;
        Vector3 position;
        Vector3 scale;
    };
    std::vector<Spark> sparks_;
};

// A burst from the template at a world position. Returns null when the template is absent.
Burst* SpawnBurst(std::string_view templatePath, Vector3 position, Color color);
// A burst under a UI object, at a point in that object's own units (a canvas position for the
// UI root).
Burst* SpawnCanvasBurst(std::string_view templatePath, Transform& parent, Vector3 localPosition, Color color);

}  // namespace fw
