#include "platform/engine/Scene.h"

#include <algorithm>
#include <atomic>

namespace fw {

namespace {
std::atomic<std::uint64_t> g_nextSceneId{1};
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)), id_(g_nextSceneId++) {}

Scene::~Scene() { DestroyEverything(); }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    object->serial_ = nextSerial_++;
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    if (parent) raw->transform().SetParent(parent);
    return raw;
}

void Scene::RegisterComponent(Component& component) {
    component.serial_ = nextSerial_++;
    component.createdFrame_ = frame_;
    components_.push_back(&component);
    updating_.push_back(&component);
    pendingStart_.push_back(&component);
}

namespace {
// An object queued for destruction is already gone for lookups, as its components are for
// GetComponent: a panel destroyed and rebuilt in one frame must find the new one.
template <class Pred>
GameObject* FindInTree(GameObject& object, const Pred& pred) {
    if (!object.ActiveSelf() || object.DestroyQueued()) return nullptr;
    if (pred(object)) return &object;
    for (Transform* c : object.transform().Children())
        if (GameObject* found = FindInTree(c->gameObject(), pred)) return found;
    return nullptr;
}

template <class Pred>
void FindAllInTree(GameObject& object, const Pred& pred, std::vector<GameObject*>& out) {
    if (!object.ActiveSelf() || object.DestroyQueued()) return;
    if (pred(object)) out.push_back(&object);
    for (Transform* c : object.transform().Children()) FindAllInTree(c->gameObject(), pred, out);
}
}  // namespace

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform().Parent() && !o->destroyQueued_) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::Find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = FindPath(name);
        return o && o->ActiveInHierarchy() ? o : nullptr;
    }
    GameObject* found = nullptr;
    AnyRoot([&](GameObject& root) { return (found = FindInTree(root, [&](GameObject& o) { return o.name == name; })); });
    return found;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    AnyRoot([&](GameObject& root) { return (found = FindInTree(root, [&](GameObject& o) { return o.tag == tag; })); });
    return found;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    AnyRoot([&](GameObject& root) {
        FindAllInTree(root, [&](GameObject& o) { return o.tag == tag; }, out);
        return false;
    });
    return out;
}

GameObject* Scene::FindPath(std::string_view path) const {
    // The first live object along each step, so a queued-for-destruction namesake is passed over.
    auto step = [](const std::vector<GameObject*>& among, std::string_view rest, auto& self) -> GameObject* {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        for (GameObject* o : among) {
            if (o->destroyQueued_ || o->name != part) continue;
            if (slash == std::string_view::npos) return o;
            std::vector<GameObject*> children;
            for (Transform* c : o->transform().Children()) children.push_back(&c->gameObject());
            if (GameObject* found = self(children, rest.substr(slash + 1), self)) return found;
        }
        return nullptr;
    };
    return step(Roots(), path, step);
}

std::string Scene::PathOf(const GameObject& object) const {
    std::string path = object.name;
    for (const Transform* t = object.transform().Parent(); t; t = t->Parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

void Scene::AwakeTree(GameObject& root) {
    if (!root.ActiveInHierarchy()) return;
    // Hierarchy order: the object's components in order, then each child's subtree.
    for (size_t i = 0; i < root.components_.size(); ++i) {
        Component* c = root.components_[i].get();
        if (c->awoken_ || c->destroyQueued_) continue;
        c->awoken_ = true;
        RunGuarded(*c, "Awake", [c] { c->Awake(); });
    }
    const std::vector<Transform*> children = root.transform().Children();
    for (Transform* child : children)
        if (child->Alive()) AwakeTree(child->gameObject());
}

void Scene::RunStarts(long frame) {
    // Only components from earlier frames start; the list may grow while Start runs.
    std::vector<Component*> waiting;
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->destroyQueued_ || c->started_) continue;
        if (c->createdFrame_ >= frame || !c->awoken_ || !c->enabled || !c->owner_->ActiveInHierarchy()) {
            waiting.push_back(c);
            continue;
        }
        c->started_ = true;
        RunGuarded(*c, "Start", [c] { c->Start(); });
    }
    pendingStart_ = std::move(waiting);
}

void Scene::RunUpdates() {
    // Most components of a big world (cells, colliders, meshes) have no Update: after their
    // first call they leave the list, so a frame costs what updates, not what exists.
    const size_t count = updating_.size();
    bool someEmpty = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = updating_[i];
        if (!c->started_ || c->destroyQueued_ || !c->enabled) continue;
        if (!c->owner_->ActiveInHierarchy()) continue;
        RunGuarded(*c, "Update", [c] { c->Update(); });
        someEmpty |= c->updateIsEmpty_;
    }
    if (someEmpty) std::erase_if(updating_, [](const Component* c) { return c->updateIsEmpty_; });
}

void Scene::Destroy(GameObject* object, double delaySeconds) {
    if (!object || !object->Alive() || object->destroyQueued_) return;
    if (delaySeconds > 0) {
        delayed_.push({scaledTime_ + delaySeconds, delayedOrder_++, Ref<GameObject>(object), {}});
        return;
    }
    QueueObject(*object);
}

void Scene::Destroy(Component* component, double delaySeconds) {
    if (!component || !component->Alive() || component->destroyQueued_) return;
    if (delaySeconds > 0) {
        delayed_.push({scaledTime_ + delaySeconds, delayedOrder_++, {}, Ref<Component>(component)});
        return;
    }
    component->destroyQueued_ = true;
    doomedComponents_.push_back(component);
}

void Scene::QueueObject(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        if (o->destroyQueued_) continue;
        o->destroyQueued_ = true;
        for (auto& c : o->components_) c->destroyQueued_ = true;
        doomedObjects_.push_back(o);
    }
}

void Scene::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* c : object.transform().Children()) CollectSubtree(c->gameObject(), out);
}

void Scene::RunDestruction(double scaledTime) {
    scaledTime_ = scaledTime;
    // The clock sums float frame times in double: 0.7f + 0.7f falls short of 1.4 by a few
    // parts in 10^8, and a delay must not slip a whole frame for that.
    constexpr double kTolerance = 1e-6;
    while (!delayed_.empty() && delayed_.top().due <= scaledTime + kTolerance) {
        Delayed d = delayed_.top();
        delayed_.pop();
        if (GameObject* o = d.object.Get()) QueueObject(*o);
        if (Component* c = d.component.Get()) Destroy(c);
    }
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        std::vector<GameObject*> objects;
        std::vector<Component*> components;
        objects.swap(doomedObjects_);
        components.swap(doomedComponents_);
        FinishDestroy(objects, components);
    }
}

void Scene::FinishDestroy(std::vector<GameObject*>& objects, std::vector<Component*>& components) {
    auto runOnDestroy = [](Component* c) {
        if (c->awoken_ && !c->destroyed_) {
            c->destroyed_ = true;
            RunGuarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    };
    for (Component* c : components) runOnDestroy(c);
    // By index: an OnDestroy may add a component to an object that is going.
    for (GameObject* o : objects)
        for (size_t i = 0; i < o->components_.size(); ++i) runOnDestroy(o->components_[i].get());
    // Children given to a doomed object after Destroy was called (even by an OnDestroy just
    // now) go with it in the next round; cutting them loose would leave stray roots.
    for (GameObject* o : objects)
        for (Transform* child : o->transform().Children())
            if (!child->gameObject().destroyQueued_) QueueObject(child->gameObject());

    // Mark everything of this round dead first, so the lists can drop exactly what is about to
    // be freed (whatever was added to it meanwhile) and nothing that waits for the next round.
    for (Component* c : components) c->KillToken();
    for (GameObject* o : objects) o->KillTokens();
    if (!objects.empty() || !components.empty()) ++removals_;
    std::erase_if(components_, [](Component* c) { return !c->Alive(); });
    std::erase_if(updating_, [](Component* c) { return !c->Alive(); });
    std::erase_if(pendingStart_, [](Component* c) { return !c->Alive(); });
    for (Component* c : components) {
        auto& list = c->owner_->components_;
        if (!c->owner_->destroyQueued_)
            std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (GameObject* o : objects) {
        o->transform().Detach();
        for (Transform* child : o->transform().Children()) child->parent_ = nullptr;
        o->transform().children_.clear();
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->Alive(); });
}

void Scene::DestroyEverything() {
    if (tearingDown_) return;
    tearingDown_ = true;
    // What an OnDestroy makes while the scene goes, goes too. A few rounds settle any sane
    // cascade; whatever is still being made after that is dropped without callbacks.
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds && !objects_.empty(); ++round) {
        for (GameObject* root : Roots()) QueueObject(*root);
        while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
            std::vector<GameObject*> objects;
            std::vector<Component*> components;
            objects.swap(doomedObjects_);
            components.swap(doomedComponents_);
            FinishDestroy(objects, components);
        }
    }
    for (const auto& o : objects_) o->KillTokens();
    ++removals_;
    components_.clear();
    updating_.clear();
    pendingStart_.clear();
    doomedObjects_.clear();
    doomedComponents_.clear();
    objects_.clear();
    delayed_ = {};
    tearingDown_ = false;
}

}  // namespace fw
