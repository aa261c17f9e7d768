// Axis-aligned box physics: bodies under gravity land on and stand on other boxes, fall when
// nothing is under them, and hear once when a contact with another collider begins.
// One world unit is one road cell.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/UniformGrid.h"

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

// Colliders are kept between steps with their world bounds, which are worked out again only
// for a collider whose transform (or one above it) changed, and binned on the ground plane, so
// a body meets only the colliders near it: a step costs the bodies and their neighbourhoods,
// not the whole world. A collider that has not moved for kSleepSteps steps sleeps, as in other
// physics engines, so a long still road costs nothing a frame: a sleeper is looked at again
// whenever a body's neighbourhood takes it in (so one moved away from a body, or turned off, or
// destroyed, is seen at the next step) and at least once every kSweepSteps steps wherever it
// is, which is when one teleported by code from afar into a body's way is seen. Code that moves
// a box around near bodies often gives it a kinematic Rigidbody, which never sleeps.
class PhysicsWorld {
public:
    static constexpr float kGravity = -9.81f;
    PhysicsWorld();
    void Step(Scene& scene, float dt);
    void Reset();  // a new scene: nothing is known of it yet

    static constexpr int kSleepSteps = 60;  // still steps before a collider sleeps
    static constexpr int kSweepSteps = 30;  // the longest a sleeper goes unchecked

private:
    static constexpr int kPoseDepth = 4;  // transforms compared up the tree; deeper ones are always recomputed
    // What a collider's world bounds are made of, compared bit for bit; what every step reads
    // of each collider comes first, in as few cache lines as may be.
    struct Level {
        const Transform* transform;
        Vector3 position, scale;
        Quaternion rotation;
    };
    struct Pose {
        Vector3 center, size;
        int levels = 0;
        bool deep = false;  // the tree goes on above the last level kept
        Level level[kPoseDepth];
        bool Matches(const BoxCollider& c) const;  // the collider is still where this pose has it
    };
    struct Entry {
        BoxCollider* collider = nullptr;
        Pose pose;
        Bounds bounds;
        std::uint64_t order = 0;  // creation order
        bool mover = false;       // on a body, or under one: it moves during the step itself
        bool asleep = false;      // not in awake_: checked when near a body and by the sweep
        int still = 0;            // steps in a row it was found where it was
        Ref<BoxCollider> ref;
    };
    struct BodyEntry {
        Ref<Rigidbody> ref;
        Rigidbody* body = nullptr;
    };

    std::set<std::pair<std::uint64_t, std::uint64_t>> contacts_;  // object serials, ordered pair
    std::uint64_t sceneId_ = 0;
    std::uint64_t removals_ = 0;          // the scene's count when colliders were last checked for being gone
    std::uint64_t seenSerial_ = 0;        // components up to this one are known
    std::uint64_t nextOrder_ = 1;
    std::vector<Entry> entries_;          // by slot
    std::vector<int> freeSlots_;
    std::vector<int> movers_;             // slots of colliders that move with a body
    std::vector<int> awake_;              // slots checked every step (a dropped one is freed here)
    std::vector<int> stillAwake_;
    std::size_t sweep_ = 0;               // the next slot the sweep looks at
    std::vector<BodyEntry> bodies_;       // creation order
    bool bodiesChanged_ = false;
    UniformGrid grid_;
    std::vector<int> candidates_;

    void Discover(Scene& scene);
    void Refresh(const Scene& scene);
    void Place(int slot);
    void Drop(int slot);                   // its collider is gone
    // A sleeper's look: false when it is gone (and dropped); a moved one wakes up.
    bool CheckSleeper(int slot);
    void Wake(int slot);
    static Pose PoseOf(const BoxCollider& c);
    bool Usable(const Entry& e) const;
    // Usable colliders whose bounds may overlap the ground rectangle, in creation order, with
    // the bounds of those that move with a body worked out again.
    const std::vector<int>& Near(const Bounds& area, float margin);
};

}  // namespace fw
