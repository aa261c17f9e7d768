/*
 * Walks the hero forward and drops a short-lived trail behind it. Start copies the footprint
 * choice from UltimateGameControl and fills in material and templates; Update then reads the
 * current speed from the same object each frame, so fruits and slowdown change both pace and trail
 * timing.
 */
#include "endless_run/UltimateAutoMove.h"

#include "endless_run/UltimateGameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
constexpr double kTrailLife = 3;
}  // namespace

void UltimateAutoMove::Start() {
    GC = SceneLookup<UltimateGameControl>("Canvas");
    // Copied once, so a later change of the control's id does not reach the walker.
    if (GC) FootPrintId = GC->FootPrintId;
    const std::string path = "Material/2/" + NumberText::Int(FootPrintId);
    FootPrintMaterial = Resources::LoadMaterial(path);
    if (!FootPrintMaterial) Log::Write("UltimateAutoMove: no footprint material " + path + "; the template's is kept");
    if (!MarkDotPre) MarkDotPre = Resources::LoadTemplate("Prefabs/MarkDot");
    if (!RoadCubePre) RoadCubePre = Resources::LoadTemplate("Prefabs/RoadCube");
    Direction = kStraight;
}

void UltimateAutoMove::Update() {
    if (!GC) return;
    MoveSpeed = GC->MoveSpeed;
    if (MoveSpeed <= 0) return;  // a saved speed of zero walks nowhere and lays nothing
    // The time to cross one unit: speed 4 gives 0.25 s, so trail pieces stay about one unit apart
    // at whatever speed.
    Cooldown = 1 / MoveSpeed;
    const float dt = Time::DeltaTime();
    // Break starts at 0 by default, so the first moving frame already lays a piece.
    Break -= dt;
    if (Break < 0) {
        Transform& t = transform();
        if (GameObject* dot = Instantiate(MarkDotPre, t.Position() + fix, t.Rotation())) {
            if (FootPrintMaterial)
                for (MeshRenderer* r : dot->GetComponentsInChildren<MeshRenderer>()) r->SetMaterial(*FootPrintMaterial);
            Destroy(dot, kTrailLife);
        }
        if (GameObject* cube = Instantiate(RoadCubePre, t.Position() + RoadFix, t.Rotation())) Destroy(cube, kTrailLife);
        Break = Cooldown;
        Direction = Random::Range(0, 2) == 0 ? kStraight : kSide;
    }
    // Space::Self makes the two directions relative to the hero's own rotation, and dt keeps the
    // distance independent of the frame rate.
    transform().Translate(Direction * (MoveSpeed * dt), Space::Self);
}

void UltimateAutoMove::Describe(Fields<UltimateAutoMove>& f) {
    f.Field("Direction", &UltimateAutoMove::Direction)
        .Field("fix", &UltimateAutoMove::fix)
        .Field("RoadFix", &UltimateAutoMove::RoadFix)
        .Field("FootPrintId", &UltimateAutoMove::FootPrintId)
        .Field("Cooldown", &UltimateAutoMove::Cooldown)
        .Field("Break", &UltimateAutoMove::Break)
        .Field("MoveSpeed", &UltimateAutoMove::MoveSpeed);
}

}  // namespace fw
