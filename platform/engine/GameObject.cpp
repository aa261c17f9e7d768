/*
 * Carries out the parts of an object's life that involve its components: attaching them, waking
 * them when the object becomes active, and switching off one whose callback failed. Activity
 * depends on the whole parent chain, and nothing is woken here while the scene is still building.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace fw {

Transform& Component::transform() const { return owner_->transform(); }

std::string Component::ClassName() const { return class_ ? class_->name : std::string("?"); }

void ReportComponentFault(Component& component, std::string_view callback, std::exception_ptr error) {
    std::string what = "an unknown error";
    try {
        // Rethrowing is how the message is read from an exception_ptr. Something thrown that is
        // not a std::exception keeps the default text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    GameObject& owner = component.gameObject();
    Log::Write(component.ClassName() + " on " + owner.scene().PathOf(owner) + ": " + std::string(callback) +
               " failed: " + what + "; the component is switched off");
    component.enabled = false;
}

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->gameObject().active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    // Read before the flag changes, so waking happens only on a real change from inactive to
    // active. Under an inactive parent just the flag is set.
    const bool was = ActiveInHierarchy();
    active_ = active;
    if (!was && ActiveInHierarchy() && !scene_->Building()) scene_->AwakeTree(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, bool awakeNow) {
    Component* c = component.get();
    c->owner_ = this;
    if (!c->class_) c->class_ = ComponentRegistry::FindClassOf(*c);
    // A component given to an object that is already going goes with it.
    c->destroyQueued_ = destroyQueued_;
    components_.push_back(std::move(component));
    scene_->RegisterComponent(*c);
    if (awakeNow && !scene_->Building() && ActiveInHierarchy()) {
        // Set before the call, so code running inside Awake already sees the component as awoken.
        c->awoken_ = true;
        RunGuarded(*c, "Awake", [c] { c->Awake(); });
    }
    return c;
}

void GameObject::KillTokens() {
    for (auto& c : components_) c->KillToken();
    transform_.KillToken();
    EndLife();
}

}  // namespace fw
