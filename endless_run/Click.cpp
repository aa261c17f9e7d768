#include "endless_run/Click.h"

#include "endless_run/UltimateGameControl.h"
#include "foundation/Burst.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace fw {

namespace {
const char* const kSparksTemplate = "Prefabs/Effects/Sparks";
}  // namespace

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
    Pop();
}

void Click::SpeedClick() {
    if (!Usable()) return;
    GC->SpeedClick();
    Pop();
}

// The fruit goes in a burst of its colour where it was.
void Click::Pop() {
    if (Transform* parent = transform().Parent())
        SpawnCanvasBurst(kSparksTemplate, *parent, transform().localPosition, Spark);
    Destroy(&gameObject());
}

void Click::Describe(Fields<Click>& f) {
    f.Field("Spark", &Click::Spark).Method("FuelClick", &Click::FuelClick).Method("SpeedClick", &Click::SpeedClick);
}

}  // namespace fw
