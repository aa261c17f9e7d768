// Sits on a fork's end marker and tells the road generator which arm the walker reached. The
// same marker serves both runs' roads; the god road's template sets a wider DetectDistance to
// match its longer cells.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class ForkRoad;

class Branch : public Component {
public:
    static constexpr float kDetectDistance = 1.2f;  // the classic road's, walker to DetectPoint

    Ref<Transform> DetectPoint;       // point of the marker the walker must come near (template)
    Ref<Transform> PlayerTransform;   // the walker, tagged "Player"
    int Direction = 0;                // the arm this marker ends: 0 straight, 1 side
    float DetectDistance = kDetectDistance;  // all three axes (template)
    Ref<ForkRoad> MI;                 // the generator to tell

    void Start() override;
    void Update() override;

    void Ini(int _Direction, ForkRoad* _MI);

    static void Describe(Fields<Branch>& f);
};

}  // namespace fw
