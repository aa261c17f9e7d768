/*
 * Converts between poses stored relative to a parent and poses in the world, and maintains the
 * tree links this rests on. World values are not cached: each read climbs parent_ to the root, so
 * a change to an ancestor shows at the next read. The world setters solve for the local value that
 * the getters turn back into the requested one. A link has two ends, parent_ and the parent's
 * children_, and SetParent and Detach change both together.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace fw {

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    // Undoes TransformPoint in reverse: offset, rotation, then scale. Under an unrotated parent at
    // x = 10 with scale 2, world x = 16 gives 6, then local 3.
    const Vector3 rel = parent_->Rotation().Inverse() * (world - parent_->Position());
    const Vector3 s = parent_->LossyScale();
    // On an axis the parent scales to zero, every local value lands on the same spot, so 0 is
    // stored instead of dividing by zero.
    localPosition = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

Quaternion Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
    localRotation = parent_ ? parent_->Rotation().Inverse() * world : world;
}

Vector3 Transform::LossyScale() const {
    return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale) : localScale;
}

void Transform::Translate(Vector3 offset, Space space) {
    if (space == Space::World) {
        SetPosition(Position() + offset);
        return;
    }
    // Along the object's own axes, unscaled, as a walker moves "forward" at its speed.
    localPosition += localRotation * offset;
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        localRotation = localRotation * r;
    else
        SetRotation(r * Rotation());
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 p = Position();
    return p + Rotation() * Vector3::Scale(LossyScale(), local);
}

Vector3 Transform::TransformDirection(Vector3 local) const { return Rotation() * local; }

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // a cycle would orphan the subtree
    // Read before Detach, while the old ancestors still define the world pose.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Scale is not compensated: localScale stays, so the world size may change.
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
}

void Transform::Detach() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

// Takes the first child matching each part and never backtracks: with two children named A, "A/B"
// searches only the first. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* c : at->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace fw
