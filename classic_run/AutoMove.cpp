/*
 * Moves the character each frame at the speed the run controller sets and drops a footprint for
 * about every unit of road walked. Start looks up the controller and the footprint's look; Update
 * copies the speed, lays a print when the countdown has run out and then moves; Click flips the
 * direction that Update uses next and reports the tap to the run.
 */
#include "classic_run/AutoMove.h"

#include "classic_run/GameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
const char* const kFootPrintMaterialPrefix = "Material/2/";
const char* const kMarkDotTemplate = "Prefabs/MarkDot";
constexpr double kFootPrintLife = 3;
}  // namespace

void AutoMove::Start() {
    GC = TagLookup<GameControl>("GameController");
    if (GC) FootPrintId = GC->FootPrintId;
    const std::string path = kFootPrintMaterialPrefix + NumberText::Int(FootPrintId);
    FootPrintMaterial = Resources::LoadMaterial(path);
    if (!FootPrintMaterial) Log::Write("AutoMove: no footprint material " + path + "; the template's is kept");
    if (!MarkDotPre) MarkDotPre = Resources::LoadTemplate(kMarkDotTemplate);
    Direction = kStraight;
}

void AutoMove::Update() {
    if (!GC) return;
    MoveSpeed = GC->MoveSpeed;
    // Speed can come from save data; a non-positive one walks nowhere and leaves no trail.
    if (MoveSpeed <= 0) return;
    // One footprint per unit walked: at speed 4 the countdown is 0.25 s, and 4 * 0.25 = 1.
    Cooldown = 1 / MoveSpeed;
    const float dt = Time::DeltaTime();
    Break -= dt;
    // Footprints go on the road only: a walker falling past its edge leaves none in the air.
    const auto* body = gameObject().GetComponent<Rigidbody>();
    // A character without a Rigidbody counts as on the road. The countdown keeps falling in the
    // air, so a print that came due there is laid on landing.
    const bool onRoad = !body || body->grounded;
    if (Break < 0 && onRoad) {
        Transform& t = transform();
        if (GameObject* dot = Instantiate(MarkDotPre, t.Position() - fix, t.Rotation())) {
            if (FootPrintMaterial)
                for (MeshRenderer* r : dot->GetComponentsInChildren<MeshRenderer>()) r->SetMaterial(*FootPrintMaterial);
            Destroy(dot, kFootPrintLife);
        }
        Break = Cooldown;
    }
    transform().Translate(Direction * (MoveSpeed * dt), Space::Self);
}

// The swap holds only for the two walking directions: from (0, 0, -1), x becomes -1 - 0 = -1 and z
// becomes -1 + 1 = 0.
void AutoMove::Click() {
    // Swaps (0, 0, -1) and (-1, 0, 0).
    Direction = {-1 - Direction.x, 0, -1 - Direction.z};
    SoundEffects::Play("Tap");
    if (!GC || !GC->GR) return;  // a tap before the run's first frame only turns
    GC->MyTap();
    GC->GR->Click += 1;
}

void AutoMove::Describe(Fields<AutoMove>& f) {
    f.Field("Direction", &AutoMove::Direction)
        .Field("fix", &AutoMove::fix)
        .Field("FootPrintId", &AutoMove::FootPrintId)
        .Field("MarkDotPre", &AutoMove::MarkDotPre)
        .Field("Cooldown", &AutoMove::Cooldown)
        .Field("Break", &AutoMove::Break)
        .Field("MoveSpeed", &AutoMove::MoveSpeed)
        .Method("Click", &AutoMove::Click);
}

}  // namespace fw
