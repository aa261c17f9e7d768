/*
 * Walks the character along the god road and passes its touches and taps on to the battle. Each
 * frame the walker takes its speed from the controller, lays a footprint when its countdown runs
 * out and then moves. A collision is led back to the encounter that owns the collider, whose
 * Release does the damage. The second component waits until the controller holds a hero choice and
 * then dresses the body with it.
 */
#include "god_run/GodAutoMove.h"

#include "god_run/AttackObject.h"
#include "god_run/GodGameControl.h"
#include "god_run/GodObject.h"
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
const char* const kHeroMaterialPrefix = "Material/1/";
const char* const kMarkDotTemplate = "Prefabs/GodMarkDot";
const char* const kGodCollider = "GodCube";
const char* const kAttackCollider = "AttackCube";
constexpr double kFootPrintLife = 3;

// Climbs from the touched object through its parents, because the collider may sit on a child of
// the encounter. Returns the nearest match, or null for a null object.
template <class E>
E* EncounterOf(GameObject* object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->Parent())
        if (E* e = t->gameObject().GetComponent<E>()) return e;
    return nullptr;
}
}  // namespace

// ---- Walker

void GodAutoMove::Start() {
    GGC = TagLookup<GodGameControl>("GodGameController");
    // Read once, here. A choice the controller makes after this does not change the footprints.
    if (GGC) FootPrintId = GGC->FootPrintId;
    const std::string path = kFootPrintMaterialPrefix + NumberText::Int(FootPrintId);
    FootPrintMaterial = Resources::LoadMaterial(path);
    if (!FootPrintMaterial)
        Log::Write("GodAutoMove: no footprint material " + path + "; the template's is kept");
    if (!MarkDotPre) MarkDotPre = Resources::LoadTemplate(kMarkDotTemplate);
    Direction = kStraight;
}

void GodAutoMove::Update() {
    // An ended run walks no further, even if something sets the time going again.
    if (!GGC || !GGC->GameStatus) return;
    MoveSpeed = GGC->MoveSpeed;
    // Also guards the division below against a zero speed.
    if (MoveSpeed <= 0) return;
    // Gives about one footprint per unit walked: at speed 4 the wait is 0.25 s, in which the
    // walker covers 4 * 0.25 = 1 unit.
    Cooldown = 1 / MoveSpeed;
    const float dt = Time::DeltaTime();
    Break -= dt;
    if (Break < 0) {
        Transform& t = transform();
        if (GameObject* dot = Instantiate(MarkDotPre, t.Position() - fix, t.Rotation())) {
            if (FootPrintMaterial)
                for (MeshRenderer* r : dot->GetComponentsInChildren<MeshRenderer>())
                    r->SetMaterial(*FootPrintMaterial);
            Destroy(dot, kFootPrintLife);
        }
        // Restarts from the full wait and drops the overshoot, so a long frame lays one footprint
        // and not several.
        Break = Cooldown;
    }
    // Space::Self applies the step in the character's own frame, which is the frame Direction is
    // given in.
    transform().Translate(Direction * (MoveSpeed * dt), Space::Self);
}

void GodAutoMove::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->name == kGodCollider) {
        if (GodObject* g = EncounterOf<GodObject>(other)) g->Release();
    } else if (other->name == kAttackCollider) {
        if (AttackObject* a = EncounterOf<AttackObject>(other)) a->Release();
    }
}

// The swap works only while Direction holds one of the two road directions. The turn comes before
// the controller is checked, so it does not depend on the battle.
void GodAutoMove::Click() {
    // Swaps (0, 0, -1) and (-1, 0, 0).
    Direction = {-1 - Direction.x, 0, -1 - Direction.z};
    SoundEffects::Play("Tap");
    if (!GGC || !GGC->GR) return;  // a tap before the run's first frame only turns
    GGC->MyTap();
    GGC->GR->Click += 1;
}

void GodAutoMove::Describe(Fields<GodAutoMove>& f) {
    f.Field("Direction", &GodAutoMove::Direction)
        .Field("fix", &GodAutoMove::fix)
        .Field("FootPrintId", &GodAutoMove::FootPrintId)
        .Field("MarkDotPre", &GodAutoMove::MarkDotPre)
        .Field("Cooldown", &GodAutoMove::Cooldown)
        .Field("Break", &GodAutoMove::Break)
        .Field("MoveSpeed", &GodAutoMove::MoveSpeed)
        .Method("Click", &GodAutoMove::Click);
}

// ---- Hero look

void GodPlayerStat::Start() {
    if (!GGC) GGC = TagLookup<GodGameControl>("GodGameController");
}

void GodPlayerStat::Update() {
    if (HeroId != 0 || !GGC || GGC->HeroId == 0) return;
    // Set before the material is loaded, so a missing material is logged once and not tried again
    // every frame.
    HeroId = GGC->HeroId;
    const std::string path = kHeroMaterialPrefix + NumberText::Int(HeroId);
    HeroMaterial = Resources::LoadMaterial(path);
    if (!HeroMaterial) {
        Log::Write("GodPlayerStat: no hero material " + path + "; the character keeps its look");
        return;
    }
    if (auto* body = gameObject().GetComponentInChildren<MeshRenderer>()) body->SetMaterial(*HeroMaterial);
}

void GodPlayerStat::Describe(Fields<GodPlayerStat>& f) {
    f.Field("HeroId", &GodPlayerStat::HeroId).Field("GGC", &GodPlayerStat::GGC);
}

}  // namespace fw
