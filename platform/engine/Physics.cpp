#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Scene.h"

namespace fw {
namespace {
// Resting contact and edge tolerance: a body standing exactly on a box still touches it.
constexpr float kSkin = 0.001f;
}  // namespace

// The comparisons are strict, so at margin 0 boxes that merely share a face do not overlap. With
// one box ending at x = 1 and the next starting there, 1 < 1 fails, while a margin of 0.01 makes
// it 1 < 1.01.
bool Bounds::Overlaps(const Bounds& o, float margin) const {
    return min.x < o.max.x + margin && max.x > o.min.x - margin && min.y < o.max.y + margin &&
           max.y > o.min.y - margin && min.z < o.max.z + margin && max.z > o.min.z - margin;
}

Bounds BoxCollider::WorldBounds() const {
    const Transform& t = transform();
    const Vector3 c = t.TransformPoint(center);
    const Vector3 s = t.LossyScale();
    // A negative scale mirrors the box; fabs keeps the half sizes positive so that min stays below
    // max.
    const Vector3 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
    // A rotated box is held by the box around it, which is exact for quarter turns.
    const Quaternion r = t.Rotation();
    const Vector3 ax = r * Vector3{half.x, 0, 0}, ay = r * Vector3{0, half.y, 0}, az = r * Vector3{0, 0, half.z};
    // The reach along each world axis is the sum of what the three turned half axes contribute to
    // it. A unit cube turned 45 degrees about y gets about 0.354 + 0.354 = 0.707 in x and z, and
    // keeps 0.5 in y.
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

namespace {
constexpr float kBinSize = 4;  // world units: a few road cells a bin
}  // namespace

bool PhysicsWorld::Pose::Matches(const BoxCollider& c) const {
    // Bit for bit: a value written back unchanged is no move, and a NaN is not a move every frame.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // A deep pose never matches, because a change above its last kept level could not be noticed.
    if (deep || !same(center, c.center) || !same(size, c.size)) return false;
    const Transform* t = &c.transform();
    for (int i = 0; i < levels; ++i, t = t->Parent())
        if (t != level[i].transform || !same(level[i].position, t->localPosition) ||
            !same(level[i].rotation, t->localRotation) || !same(level[i].scale, t->localScale))
            return false;
    // The walk must also end at the root here, or a parent newly put above the old root would go
    // unseen.
    return t == nullptr;
}

PhysicsWorld::PhysicsWorld() : grid_(kBinSize) {}

void PhysicsWorld::Reset() {
    contacts_.clear();
    sceneId_ = 0;
    removals_ = 0;
    seenSerial_ = 0;
    entries_.clear();
    freeSlots_.clear();
    movers_.clear();
    awake_.clear();
    stillAwake_.clear();
    sweep_ = 0;
    bodies_.clear();
    grid_ = UniformGrid(kBinSize);
}

PhysicsWorld::Pose PhysicsWorld::PoseOf(const BoxCollider& c) {
    Pose p;
    p.center = c.center;
    p.size = c.size;
    const Transform* t = &c.transform();
    for (; t && p.levels < kPoseDepth; t = t->Parent(), ++p.levels) {
        p.level[p.levels] = {t, t->localPosition, t->localScale, t->localRotation};
    }
    // An ancestor left over after kPoseDepth levels marks the pose as incomplete.
    p.deep = t != nullptr;
    return p;
}

bool PhysicsWorld::Usable(const Entry& e) const {
    const BoxCollider* c = e.collider;
    return c->enabled && !c->DestroyQueued() && c->gameObject().ActiveInHierarchy();
}

void PhysicsWorld::Discover(Scene& scene) {
    if (sceneId_ != scene.Id()) {
        Reset();
        sceneId_ = scene.Id();
    }
    seenSerial_ = scene.ForEachComponentSince(seenSerial_, [&](Component& c) {
        if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
            int slot;
            if (!freeSlots_.empty()) {
                slot = freeSlots_.back();
                freeSlots_.pop_back();
            } else {
                slot = static_cast<int>(entries_.size());
                entries_.emplace_back();
            }
            Entry& e = entries_[slot];
            e.ref = Ref<BoxCollider>(box);
            e.collider = box;
            e.order = nextOrder_++;
            e.pose = PoseOf(*box);
            e.bounds = box->WorldBounds();
            e.mover = false;
            e.asleep = false;
            e.still = 0;
            awake_.push_back(slot);
            Place(slot);
        } else if (auto* body = dynamic_cast<Rigidbody*>(&c)) {
            bodies_.push_back({Ref<Rigidbody>(body), body});
            bodiesChanged_ = true;
        }
    });
}

// A collider on a body's object or under it moves during the step; it is looked at directly
// rather than through the bins it was in when the step began.
void PhysicsWorld::Place(int slot) {
    Entry& e = entries_[slot];
    e.mover = false;
    for (const Transform* t = &e.collider->transform(); t && !e.mover; t = t->Parent())
        e.mover = t->gameObject().GetComponent<Rigidbody>() != nullptr;
    if (e.mover) {
        if (e.asleep) Wake(slot);  // a collider that moves with a body is looked at every step
        grid_.Remove(slot);
        if (std::find(movers_.begin(), movers_.end(), slot) == movers_.end()) movers_.push_back(slot);
        return;
    }
    std::erase(movers_, slot);
    grid_.Insert(slot, {e.bounds.min.x, e.bounds.min.z, e.bounds.max.x, e.bounds.max.z});
}

void PhysicsWorld::Drop(int slot) {
    Entry& e = entries_[slot];
    const bool awake = !e.asleep;
    grid_.Remove(slot);
    std::erase(movers_, slot);
    e = Entry{};
    if (!awake) freeSlots_.push_back(slot);  // an awake one is freed as it leaves awake_
}

void PhysicsWorld::Wake(int slot) {
    Entry& e = entries_[slot];
    e.still = 0;
    if (!e.asleep) return;
    e.asleep = false;
    awake_.push_back(slot);
}

bool PhysicsWorld::CheckSleeper(int slot) {
    Entry& e = entries_[slot];
    if (!e.ref) {
        Drop(slot);
        return false;
    }
    if (!e.pose.Matches(*e.collider)) {
        e.pose = PoseOf(*e.collider);
        e.bounds = e.collider->WorldBounds();
        Wake(slot);
        Place(slot);
    }
    return true;
}

void PhysicsWorld::Refresh(const Scene& scene) {
    std::erase_if(bodies_, [&](const BodyEntry& b) {
        const bool gone = !b.ref;
        bodiesChanged_ |= gone;
        return gone;
    });
    const bool bodiesChanged = bodiesChanged_;
    bodiesChanged_ = false;
    // A body added or gone, or a new parent, can make a collider start or stop moving with one.
    if (bodiesChanged)
        for (int slot = 0; slot < static_cast<int>(entries_.size()); ++slot)
            if (entries_[slot].collider && entries_[slot].asleep && CheckSleeper(slot)) Place(slot);
    // Until the scene frees components, every collider known is still there.
    const bool removals = removals_ != scene.Removals();
    removals_ = scene.Removals();
    stillAwake_.clear();
    for (int slot : awake_) {
        Entry& e = entries_[slot];
        if (e.collider && removals && !e.ref) Drop(slot);
        if (!e.collider) {
            freeSlots_.push_back(slot);
            continue;
        }
        const bool moved = !e.pose.Matches(*e.collider);
        if (moved) {
            e.pose = PoseOf(*e.collider);
            e.bounds = e.collider->WorldBounds();
            e.still = 0;
        } else if (e.still < kSleepSteps) {
            ++e.still;
        }
        if (moved || bodiesChanged) Place(slot);
        if (e.mover || e.still < kSleepSteps) {
            stillAwake_.push_back(slot);
        } else {
            e.asleep = true;
        }
    }
    awake_.swap(stillAwake_);
    // The sweep: every sleeper is looked at within kSweepSteps steps.
    const std::size_t n = entries_.size();
    for (std::size_t budget = (n + kSweepSteps - 1) / kSweepSteps; budget > 0; --budget) {
        if (sweep_ >= n) sweep_ = 0;
        const int slot = static_cast<int>(sweep_++);
        if (entries_[slot].collider && entries_[slot].asleep) CheckSleeper(slot);
    }
}

const std::vector<int>& PhysicsWorld::Near(const Bounds& area, float margin) {
    candidates_.clear();
    grid_.Query({area.min.x - margin, area.min.z - margin, area.max.x + margin, area.max.z + margin}, candidates_);
    for (int slot : movers_) {
        Entry& e = entries_[slot];
        e.bounds = e.collider->WorldBounds();
        e.pose = PoseOf(*e.collider);
        candidates_.push_back(slot);
    }
    // A sleeper a body may meet is looked at now (one that turns out to move with a body is
    // already among the candidates and not in movers_ above).
    std::erase_if(candidates_, [&](int slot) {
        Entry& e = entries_[slot];
        if (e.asleep && !CheckSleeper(slot)) return true;
        return !Usable(e);
    });
    std::sort(candidates_.begin(), candidates_.end(),
              [&](int a, int b) { return entries_[a].order < entries_[b].order; });
    return candidates_;
}

void PhysicsWorld::Step(Scene& scene, float dt) {
    Discover(scene);
    Refresh(scene);
    std::vector<Rigidbody*> bodies;
    for (const BodyEntry& b : bodies_)
        if (b.body->enabled && !b.body->DestroyQueued() && b.body->gameObject().ActiveInHierarchy()) bodies.push_back(b.body);
    constexpr float kSearch = kSkin * 20;  // past every tolerance the tests below allow

    for (Rigidbody* body : bodies) {
        // Kinematic bodies are not moved here but still take part in the contact pass below.
        if (body->isKinematic) continue;
        // A switched-off collider is no shape at all: the body then falls as a bare point.
        BoxCollider* own = body->GetComponent<BoxCollider>();
        if (own && !own->enabled) own = nullptr;
        Transform& t = body->transform();
        // Velocity changes before position, so from rest with dt = 0.02 it becomes -0.1962 and the
        // body already drops 0.0039 in this step.
        if (body->useGravity) body->velocity.y += kGravity * dt;
        const Vector3 step = body->velocity * dt;
        // Sideways movement goes first and no box blocks it; the floor is then looked for beneath
        // the new place.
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
        // The grid ignores height, so a long drop in one step still finds the floors far below.
        // Bodies moved earlier in this loop are seen at their new positions.
        for (int slot : Near(before, kSearch)) {
            const Entry& e = entries_[slot];
            BoxCollider* other = e.collider;
            if (other == own || other->isTrigger || &other->gameObject() == &body->gameObject()) continue;
            const Bounds& b = e.bounds;
            // The footprints must overlap by more than kSkin on both axes, so a box that only
            // meets the body edge to edge is no floor.
            const bool under = before.min.x < b.max.x - kSkin && before.max.x > b.min.x + kSkin &&
                               before.min.z < b.max.z - kSkin && before.max.z > b.min.z + kSkin;
            if (!under || b.max.y > before.min.y + kSkin * 10) continue;  // beside or above: not a floor
            // With the bottom at 1.0 and step.y = -0.0039, a top at 0.998 is reached, as it is
            // above 0.9951.
            if (b.max.y >= newBottom - kSkin) support = std::max(support, b.max.y);
        }
        // A rising body is never caught, otherwise a jump would be cancelled while its feet are
        // still level with the floor.
        if (support > -INFINITY && body->velocity.y <= 0) {
            // Shifting by the difference puts the collider's bottom on the surface whatever its
            // centre offset or size.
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
        for (int slot : Near(mine, kSearch)) {
            const Entry& e = entries_[slot];
            BoxCollider* other = e.collider;
            if (&other->gameObject() == &body->gameObject()) continue;
            // A resting body shares a face with its floor, so the margin of 0.01 is what makes
            // standing count as contact.
            if (!mine.Overlaps(e.bounds, kSkin * 10)) continue;
            const std::uint64_t x = body->gameObject().Serial(), y = other->gameObject().Serial();
            // Serials 7 and 3 give the key (3, 7) from either side, so two bodies meeting, or
            // objects with several colliders, are recorded once.
            const auto key = std::minmax(x, y);
            if (!now.insert(key).second) continue;
            if (!contacts_.contains(key)) begins.push_back({own, other});
        }
    }
    // Pairs no longer touching drop out here and will be reported again if they meet later.
    contacts_ = std::move(now);
    for (const Begin& b : begins) {
        // A callback may end the life of either collider, so both are checked again before the
        // second side is told.
        Ref<BoxCollider> a(b.a), o(b.b);
        auto notify = [](GameObject& target, BoxCollider& other) {
            Collision collision{&other.gameObject(), &other};
            // By index with the size read anew, because a callback may add components and
            // reallocate the list.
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
