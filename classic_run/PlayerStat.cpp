/*
 * Puts the material numbered by the controller's HeroId on a mesh renderer of the character, once,
 * in Start. If that material cannot be loaded, this is logged and nothing changes.
 */
#include "classic_run/PlayerStat.h"

#include "classic_run/GameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
const char* const kHeroMaterialPrefix = "Material/1/";
}  // namespace

void PlayerStat::Start() {
    if (!GC) GC = TagLookup<GameControl>("GameController");
    // Without a controller the component's own HeroId stands, so the default 0 asks for
    // "Material/1/0".
    if (GC) HeroId = GC->HeroId;
    const std::string path = kHeroMaterialPrefix + NumberText::Int(HeroId);
    HeroMaterial = Resources::LoadMaterial(path);
    if (!HeroMaterial) {
        Log::Write("PlayerStat: no hero material " + path + "; the character keeps its look");
        return;
    }
    if (auto* body = gameObject().GetComponentInChildren<MeshRenderer>()) body->SetMaterial(*HeroMaterial);
}

void PlayerStat::Describe(Fields<PlayerStat>& f) {
    f.Field("HeroId", &PlayerStat::HeroId).Field("GC", &PlayerStat::GC);
}

}  // namespace fw
