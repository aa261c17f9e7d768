#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Scene.h"

namespace fw {
namespace {
// Resting contact and edge tolerance: a body standing exactly on a box still touches it.
constexpr float kSkin = 0.001f;
}  // namespace

bool Bounds::Overlaps(const Bounds& o, float margin) const {
    return min.x < o.max.x + margin && max.x > o.min.x - margin && min.y < o.max.y + margin &&
           max.y > o.min.y - margin && min.z < o.max.z + margin && max.z > o.min.z - margin;
}

Bounds BoxCollider::WorldBounds() const {
    const Transform& t = transform();
    const Vector3 c = t.TransformPoint(center);
    const Vector3 s = t.LossyScale();
    const Vector3 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
    // A rotated box is held by the box around it, which is exact for quarter turns.
    const Quaternion r = t.Rotation();
    const Vector3 ax = r * Vector3{half.x, 0, 0}, ay = r * Vector3{0, half.y, 0}, az = r * Vector3{0, 0, half.z};
    const Vector3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                    std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {c - e, c + e};
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    f.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size).Field("isTrigger", &BoxCollider::isTrigger);
}

void Rigidbody::Describe(Fields<Rigidbody>& f) {
    f.Field("velocity", &Rigidbody::velocity)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("grounded", &Rigidbody::grounded);
}

void PhysicsWorld::Step(Scene& scene, float dt) {
    std::vector<BoxCollider*> colliders;
    std::vector<Rigidbody*> bodies;
    scene.ForEachComponent([&](Component& c) {
        if (!c.enabled || !c.gameObject().ActiveInHierarchy()) return;
        if (auto* box = dynamic_cast<BoxCollider*>(&c)) colliders.push_back(box);
        else if (auto* body = dynamic_cast<Rigidbody*>(&c)) bodies.push_back(body);
    });

    for (Rigidbody* body : bodies) {
        if (body->isKinematic) continue;
        // A switched-off collider is no shape at all: the body then falls as a bare point.
        BoxCollider* own = body->GetComponent<BoxCollider>();
        if (own && !own->enabled) own = nullptr;
        Transform& t = body->transform();
        if (body->useGravity) body->velocity.y += kGravity * dt;
        const Vector3 step = body->velocity * dt;
        t.SetPosition(t.Position() + Vector3{step.x, 0, step.z});
        if (!own) {
            t.SetPosition(t.Position() + Vector3{0, step.y, 0});
            body->grounded = false;
            continue;
        }
        const Bounds before = own->WorldBounds();
        const float newBottom = before.min.y + step.y;
        // The highest top surface under the body that it reaches in this step holds it up.
        float support = -INFINITY;
        for (BoxCollider* other : colliders) {
            if (other == own || other->isTrigger || &other->gameObject() == &body->gameObject()) continue;
            const Bounds b = other->WorldBounds();
            const bool under = before.min.x < b.max.x - kSkin && before.max.x > b.min.x + kSkin &&
                               before.min.z < b.max.z - kSkin && before.max.z > b.min.z + kSkin;
            if (!under || b.max.y > before.min.y + kSkin * 10) continue;  // beside or above: not a floor
            if (b.max.y >= newBottom - kSkin) support = std::max(support, b.max.y);
        }
        if (support > -INFINITY && body->velocity.y <= 0) {
            t.SetPosition(t.Position() + Vector3{0, support - before.min.y, 0});
            body->velocity.y = 0;
            body->grounded = true;
        } else {
            t.SetPosition(t.Position() + Vector3{0, step.y, 0});
            body->grounded = false;
        }
    }

    // Contacts between a body and any other collider; each pair hears once when it begins.
    std::set<std::pair<std::uint64_t, std::uint64_t>> now;
    struct Begin {
        BoxCollider* a;
        BoxCollider* b;
    };
    std::vector<Begin> begins;
    for (Rigidbody* body : bodies) {
        BoxCollider* own = body->GetComponent<BoxCollider>();
        if (!own || !own->enabled) continue;
        const Bounds mine = own->WorldBounds();
        for (BoxCollider* other : colliders) {
            if (&other->gameObject() == &body->gameObject()) continue;
            if (!mine.Overlaps(other->WorldBounds(), kSkin * 10)) continue;
            const std::uint64_t x = body->gameObject().Serial(), y = other->gameObject().Serial();
            const auto key = std::minmax(x, y);
            if (!now.insert(key).second) continue;
            if (!contacts_.contains(key)) begins.push_back({own, other});
        }
    }
    contacts_ = std::move(now);
    for (const Begin& b : begins) {
        Ref<BoxCollider> a(b.a), o(b.b);
        auto notify = [](GameObject& target, BoxCollider& other) {
            Collision collision{&other.gameObject(), &other};
            for (size_t i = 0; i < target.Components().size(); ++i) {
                Component* c = target.Components()[i].get();
                if (c->enabled && c->Alive()) RunGuarded(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
            }
        };
        if (a && o) notify(a->gameObject(), *o);
        if (a && o) notify(o->gameObject(), *a);
    }
}

}  // namespace fw
