#include "foundation/Scenery.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {

// ---- First frame: the view ahead is dressed before the walker moves.

void Scenery::Start() {
    if (GameObject* player = FindWithTag("Player")) walker_ = &player->transform();
    if (!walker_) return;
    last_ = walker_->Position();
    if (const Prefab floor = Resources::LoadTemplate(Theme + "/Floor")) floor_ = Instantiate(floor, last_, Quaternion{});
    KeepFloorUnder(last_);
    // The first pieces from under the walker to ahead of it, so the start is not bare.
    const Vector3 step{Ahead.x / static_cast<float>(Lead), 0, Ahead.z / static_cast<float>(Lead)};
    for (int i = 0; i <= Lead; ++i)
        Lay(last_ + Vector3{step.x * static_cast<float>(i), Ahead.y, step.z * static_cast<float>(i)});
}

// ---- Each frame

void Scenery::Update() {
    if (!walker_) return;
    const Vector3 now = walker_->Position();
    Walked += std::hypot(now.x - last_.x, now.z - last_.z);
    last_ = now;
    KeepFloorUnder(now);
    if (Walked < Every || Every <= 0) return;
    Walked -= Every;
    Lay(now + Ahead);
}

// ---- Helpers

void Scenery::Lay(Vector3 at) {
    if (Pieces < 1) return;
    const Prefab piece = Resources::LoadTemplate(Theme + "/" + NumberText::Int(next_ % Pieces + 1));
    next_ = (next_ + 1) % Pieces;
    if (!piece) return;
    GameObject* object = Instantiate(piece, at, Quaternion{});
    if (!object) return;
    laid_.emplace_back(object);
    while (static_cast<int>(laid_.size()) > Keep) {
        Destroy(laid_.front().Get());
        laid_.pop_front();
    }
}

// Half way to where pieces are laid, at their depth: the floor spans the view around the walker.
void Scenery::KeepFloorUnder(Vector3 walker) {
    if (floor_) floor_->transform().SetPosition(walker + Vector3{Ahead.x * 0.5f, Ahead.y, Ahead.z * 0.5f});
}

void Scenery::Describe(Fields<Scenery>& f) {
    f.Field("Theme", &Scenery::Theme)
        .Field("Pieces", &Scenery::Pieces)
        .Field("Every", &Scenery::Every)
        .Field("Ahead", &Scenery::Ahead)
        .Field("Lead", &Scenery::Lead)
        .Field("Keep", &Scenery::Keep)
        .Field("Walked", &Scenery::Walked);
}

}  // namespace fw
