/*
 * Plays a short puff of child objects and then removes it. The spawn functions create the object
 * from a template and tint it; Awake records where the children start, and Update moves and
 * shrinks them from those records until Life is used up. Tint and Update both work through
 * sparks_, so they do nothing to the children before Awake has filled it.
 */
#include "foundation/Burst.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {

// ---- Creation

void Burst::Awake() {
    Timer = 0;
    sparks_.clear();
    for (Transform* child : transform().Children())
        sparks_.push_back({child, child->localPosition, child->localScale});
}

// ---- Each frame: fast at first, easing out, as a puff does.

void Burst::Update() {
    Timer += Time::UnscaledDeltaTime();
    // A Life of 0 or less ends the burst in its first Update and avoids dividing by zero.
    const float t = Life > 0 ? std::min(Timer / Life, 1.f) : 1.f;
    // Halfway through, t is 0.5 and out is already 0.75; with Spread 2.5 a spark then sits at
    // 2.125 times its start offset, at half its size.
    const float out = 1 - (1 - t) * (1 - t);
    for (const Spark& s : sparks_) {
        if (!s.transform) continue;
        s.transform->localPosition = s.position * (1 + (Spread - 1) * out) + Vector3{0, Rise * out, 0};
        s.transform->localScale = s.scale * (1 - t);
    }
    if (t >= 1) Destroy(&gameObject());
}

// ---- Operations

void Burst::Tint(Color color) {
    for (const Spark& s : sparks_) {
        if (!s.transform) continue;
        if (auto* mesh = s.transform->gameObject().GetComponent<MeshRenderer>()) mesh->material.color = color;
        if (auto* image = s.transform->gameObject().GetComponent<Image>()) image->color = color;
    }
}

void Burst::Describe(Fields<Burst>& f) {
    f.Field("Life", &Burst::Life).Field("Spread", &Burst::Spread).Field("Rise", &Burst::Rise).Field("Timer", &Burst::Timer);
}

// ---- Placing one

Burst* SpawnBurst(std::string_view templatePath, Vector3 position, Color color) {
    const Prefab burst = Resources::LoadTemplate(templatePath);
    if (!burst) return nullptr;
    GameObject* object = Instantiate(burst, position, Quaternion{});
    // Null also comes back when the template's object has no Burst on it.
    Burst* b = object ? object->GetComponent<Burst>() : nullptr;
    if (b) b->Tint(color);
    return b;
}

Burst* SpawnCanvasBurst(std::string_view templatePath, Transform& parent, Vector3 localPosition, Color color) {
    const Prefab burst = Resources::LoadTemplate(templatePath);
    if (!burst) return nullptr;
    GameObject* object = Instantiate(burst, parent);
    if (!object) return nullptr;
    object->transform().localPosition = localPosition;
    Burst* b = object->GetComponent<Burst>();
    if (b) b->Tint(color);
    return b;
}

}  // namespace fw
