// Axis-aligned box physics: bodies under gravity land on and stand on other boxes, fall when
// nothing is under them, and hear once when a contact with another collider begins.
// One world unit is one road cell.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
class Scene;
class BoxCollider;

struct Bounds {
    Vector3 min, max;
    bool Overlaps(const Bounds& o, float margin = 0) const;
};

struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    BoxCollider* collider = nullptr;   // the other collider
};

class BoxCollider : public Component {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    bool isTrigger = false;  // touches but never holds a body up
    Bounds WorldBounds() const;
    static void Describe(Fields<BoxCollider>& f);
};

class Rigidbody : public Component {
public:
    Vector3 velocity;
    bool useGravity = true;
    bool isKinematic = false;  // moved only by code
    bool grounded = false;     // stood on something after the last step
    static void Describe(Fields<Rigidbody>& f);
};

class PhysicsWorld {
public:
    static constexpr float kGravity = -9.81f;
    void Step(Scene& scene, float dt);
    void Reset() { contacts_.clear(); }

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> contacts_;  // object serials, ordered pair
};

}  // namespace fw
