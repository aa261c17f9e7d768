/*
 * Picks the sprite for a tap marker and places a new marker at the pointer. The string from
 * TapCircleSprite is meant for ShowTapMarker, where an empty one leaves the template's image
 * untouched.
 */
#include "classic_run/TapMarker.h"

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"
#include "progression/Decoration.h"

namespace fw {

std::string TapCircleSprite(const Decoration& chosen, const std::string& who) {
    const std::string& spr = chosen.Spr;
    if (!chosen.Exists || spr.empty()) return "";
    if (Resources::SpriteFile(spr)) return spr;
    // Spr may name a material instead of a sprite file, so this is tried second, and only a
    // material with a sprite counts.
    if (auto m = Resources::LoadMaterial(spr); m && !m->sprite.empty()) return m->sprite;
    Log::Write(who + ": no tap-circle sprite " + spr + "; the template's is kept");
    return "";
}

void ShowTapMarker(const Prefab& marker, Transform& parent, const std::string& sprite) {
    GameObject* object = Instantiate(marker, parent);
    if (!object) return;
    const Vector2 p = Input::PointerPosition();
    object->transform().SetPosition({p.x, p.y, 0});
    if (!sprite.empty())
        if (auto* image = object->GetComponentInChildren<Image>()) image->sprite = sprite;
}

}  // namespace fw
