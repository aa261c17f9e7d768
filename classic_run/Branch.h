// Sits on a fork's end marker and tells the road generator which arm the walker reached.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class MapInitiate;

class Branch : public Component {
public:
    static constexpr float kDetectDistance = 1.2f;  // walker to DetectPoint, all three axes

    Ref<Transform> DetectPoint;       // point of the marker the walker must come near (template)
    Ref<Transform> PlayerTransform;   // the walker, tagged "Player"
    int Direction = 0;                // the arm this marker ends: 0 straight, 1 side
    Ref<MapInitiate> MI;              // the generator to tell

    void Start() override;
    void Update() override;

    void Ini(int _Direction, MapInitiate* _MI);

    static void Describe(Fields<Branch>& f);
};

}  // namespace fw
