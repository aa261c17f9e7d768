/*
 * Watches the distance between the walker and a fork's end marker and, once it drops below
 * DetectDistance, hands the arm's direction to the ForkRoad that placed the marker. Ini must have
 * set that generator first; until then Update does nothing.
 */
#include "classic_run/Branch.h"

#include "classic_run/ForkRoad.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/World.h"

namespace fw {

void Branch::Start() {
    if (GameObject* player = FindWithTag("Player")) PlayerTransform = &player->transform();
    if (!DetectPoint) DetectPoint = &transform();
}

void Branch::Update() {
    if (!MI || !PlayerTransform || !DetectPoint) return;
    if (Vector3::Distance(PlayerTransform->Position(), DetectPoint->Position()) >= DetectDistance) return;
    // ForkRoad::Update picks this up at its next step, continues the arm and resets it to kNoFork.
    MI->FixedDirection = Direction;
    SoundEffects::Play("Fork");
    // Only the report goes; the marker stays a road cell until its lifetime ends.
    Destroy(this);
}

void Branch::Ini(int _Direction, ForkRoad* _MI) {
    Direction = _Direction;
    MI = _MI;
}

void Branch::Describe(Fields<Branch>& f) {
    f.Field("DetectPoint", &Branch::DetectPoint)
        .Field("Direction", &Branch::Direction)
        .Field("DetectDistance", &Branch::DetectDistance);
}

}  // namespace fw
