// On the fruit templates: a tap refills fuel or speed through the run on "Canvas", and the
// fruit is eaten.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
class UltimateGameControl;

class Click : public Component {
public:
    Ref<UltimateGameControl> GC;
    Color Spark = Color::White();            // the sparks a tapped fruit leaves (template)

    void Awake() override;

    void FuelClick();
    void SpeedClick();

    static void Describe(Fields<Click>& f);

private:
    bool Usable() const;
    void Pop();
};

}  // namespace fw
