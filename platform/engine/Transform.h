// Position, rotation and scale of an object relative to its parent, and the object tree.
// UI objects use the same transform: their local position is the anchored position in canvas units.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace fw {

class GameObject;

enum class Space { Self, World };

class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};

    Vector3 Position() const;                 // world
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;              // world
    void SetRotation(Quaternion world);
    Vector3 LossyScale() const;               // product of the scales up the tree
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }

    // Moves by the offset, measured along the object's own axes (Self) or the world's.
    void Translate(Vector3 offset, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);

    Vector3 TransformPoint(Vector3 local) const;   // a point in this object's frame to world
    Vector3 TransformDirection(Vector3 local) const;

    Transform* Parent() const { return parent_; }
    // Re-parents; keeps the local values (the world pose moves with the new parent) unless
    // keepWorld is set.
    void SetParent(Transform* parent, bool keepWorld = false);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[index]; }
    const std::vector<Transform*>& Children() const { return children_; }
    int SiblingIndex() const;
    Transform* Find(std::string_view path) const;  // "A/B/C" among descendants, inactive ones too
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;  // not owning: the scene owns every object
    void Detach();
    void KillToken() { EndLife(); }
};

}  // namespace fw
