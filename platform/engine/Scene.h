// The objects of the running scene, their creation order and the frame's start, update and
// destruction phases.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"

namespace fw {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    // Unique among the scenes this process makes, even one made where a gone one lived.
    std::uint64_t Id() const { return id_; }
    // Grows each time components are freed: while it stays, every component seen is still there.
    std::uint64_t Removals() const { return removals_; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Active objects only, hierarchy order over the roots in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // "Canvas/Game/Score" from a root object, inactive objects included (references, console).
    GameObject* FindPath(std::string_view path) const;
    std::vector<GameObject*> Roots() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    std::string PathOf(const GameObject& object) const;  // the FindPath of an object

    // Removal at the end of the frame, or once the scaled clock has run the given seconds.
    void Destroy(GameObject* object, double delaySeconds = 0);
    void Destroy(Component* component, double delaySeconds = 0);

    // Frame phases, called by the engine.
    void RunStarts(long frame);
    void RunUpdates();
    void RunDestruction(double scaledTime);
    void DestroyEverything();

    // Loading builds a whole tree before anything wakes; Awake then runs in hierarchy order.
    void BeginBuild() { ++building_; }
    void EndBuild() { --building_; }
    bool Building() const { return building_ > 0; }
    void AwakeTree(GameObject& root);

    void RegisterComponent(Component& component);  // called by GameObject
    long CurrentFrame() const { return frame_; }
    void SetCurrentFrame(long f) { frame_ = f; }
    double ScaledTime() const { return scaledTime_; }
    void SetScaledTime(double t) { scaledTime_ = t; }
    template <class F>
    void ForEachComponent(F&& f) const {
        for (Component* c : components_)
            if (!c->destroyQueued_) f(*c);
    }
    // The first live component, in creation order, the predicate accepts; null for none.
    template <class F>
    Component* FirstComponent(F&& pred) const {
        for (Component* c : components_)
            if (!c->destroyQueued_ && pred(*c)) return c;
        return nullptr;
    }
    // The same over only the components made after the given creation serial (0: all), giving
    // back the newest serial there is, so a caller can keep its own list of some kind up to date
    // without looking at every component again.
    template <class F>
    std::uint64_t ForEachComponentSince(std::uint64_t serial, F&& f) const {
        auto it = std::upper_bound(components_.begin(), components_.end(), serial,
                                   [](std::uint64_t s, const Component* c) { return s < c->serial_; });
        for (; it != components_.end(); ++it)
            if (!(*it)->destroyQueued_) f(**it);
        return components_.empty() ? serial : std::max(serial, components_.back()->serial_);
    }

private:
    struct Delayed {
        double due;
        std::uint64_t order;
        Ref<GameObject> object;
        Ref<Component> component;
        bool operator>(const Delayed& o) const { return due != o.due ? due > o.due : order > o.order; }
    };

    std::string name_;
    std::uint64_t id_;
    std::uint64_t removals_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> components_;                // creation order
    std::vector<Component*> updating_;                  // creation order: those that may have an Update
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    std::priority_queue<Delayed, std::vector<Delayed>, std::greater<>> delayed_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t delayedOrder_ = 0;
    long frame_ = 0;
    double scaledTime_ = 0;
    int building_ = 0;
    bool tearingDown_ = false;

    // Calls f on each live root in creation order until it returns true; true when one did.
    template <class F>
    bool AnyRoot(F&& f) const {
        for (const auto& o : objects_)
            if (!o->transform().Parent() && !o->destroyQueued_ && f(*o)) return true;
        return false;
    }
    void QueueObject(GameObject& object);
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);
    void FinishDestroy(std::vector<GameObject*>& objects, std::vector<Component*>& components);
};

}  // namespace fw
