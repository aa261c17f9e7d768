/*
 * Dresses the hero once, in the first frame: takes the hero id from the run controller, loads that
 * id's material and puts it on a mesh renderer of this object or its children.
 */
#include "endless_run/UltimatePlayerStat.h"

#include "endless_run/UltimateGameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {

void UltimatePlayerStat::Start() {
    if (!GC) GC = SceneLookup<UltimateGameControl>("Canvas");
    // Copied once, so a later change of the controller's HeroId does not reach this component.
    if (GC) HeroId = GC->HeroId;
    const std::string path = "Material/1/" + NumberText::Int(HeroId);
    HeroMaterial = Resources::LoadMaterial(path);
    if (!HeroMaterial) {
        Log::Write("UltimatePlayerStat: no hero material " + path + "; the hero keeps its look");
        return;
    }
    if (auto* body = gameObject().GetComponentInChildren<MeshRenderer>()) body->SetMaterial(*HeroMaterial);
}

void UltimatePlayerStat::Describe(Fields<UltimatePlayerStat>& f) {
    f.Field("HeroId", &UltimatePlayerStat::HeroId).Field("GC", &UltimatePlayerStat::GC);
}

}  // namespace fw
