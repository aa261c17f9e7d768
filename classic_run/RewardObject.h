// A pickup on the classic run's road: when the walker comes near, it changes the score, the
// rate or the speed by its kind and value, and shows the kind and value as floating texts.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GameControl;

class RewardObject : public Component {
public:
    static constexpr float kTouchDistance = 0.6f;  // walker to pickup, all three axes
    static constexpr float kMinSpeed = 2.5f;       // "Slow" never goes below
    static constexpr float kMaxSpeed = 10;         // "Accelerate" never goes above

    Ref<Transform> PlayerTransform;  // the walker, tagged "Player"
    Ref<Transform> CanvasTransform;  // the UI root "Canvas", parent of the texts
    Ref<GameControl> GC;             // the run controller
    Prefab T;                        // floating text, "Prefabs/Text"
    float Value = 0;                 // the pickup's value
    std::string BuffType;            // kind: one of MapInitiate::BuffName or "AdditionalSeconds"
    Color MyColor;                   // colour of the pickup and its texts
    // Labels shown for each kind (template), in the order Multiple, Devide, Subtract,
    // Accelerate, Slow, MultipleRateAdd, MultipleRateSubtract, AdditionalSeconds.
    std::vector<std::string> Labels;

    void Start() override;
    void Update() override;

    void Ini(const std::string& _BuffType, float _Value, Color _Color);
    void Release();                  // applies the effect and shows the texts

    static void Describe(Fields<RewardObject>& f);

private:
    std::string LabelOf(int kind) const;
};

}  // namespace fw
