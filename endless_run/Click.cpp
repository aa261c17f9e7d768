#include "endless_run/Click.h"

#include "endless_run/UltimateGameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace fw {

void Click::Awake() {
    GC = SceneLookup<UltimateGameControl>("Canvas");
}

// A paused or ended run takes no refills: the panels over it swallow taps anyway, and the
// console can still press a fruit's button.
bool Click::Usable() const {
    return GC && GC->GameStatus && Time::TimeScale() > 0;
}

void Click::FuelClick() {
    if (!Usable()) return;
    GC->FuelClick();
    Destroy(&gameObject());
}

void Click::SpeedClick() {
    if (!Usable()) return;
    GC->SpeedClick();
    Destroy(&gameObject());
}

void Click::Describe(Fields<Click>& f) {
    f.Method("FuelClick", &Click::FuelClick).Method("SpeedClick", &Click::SpeedClick);
}

}  // namespace fw
