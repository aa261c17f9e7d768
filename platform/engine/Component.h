// Base of every behaviour placed on a scene object. The engine calls, in this order:
// Awake() once at creation (or first activation), Start() once before the first Update(),
// Update() every frame, OnCollisionEnter() when a contact begins, OnDestroy() at removal.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/engine/Ref.h"

namespace fw {

class GameObject;
class Transform;
struct Collision;
struct ClassInfo;

class Component : public Object {
public:
    ~Component() override = default;

    virtual void Awake() {}
    virtual void Start() {}
    // This one only notes that the class has no Update of its own, so the scene stops calling
    // it: an override must not call it (the scene would take the component for one without).
    virtual void Update() { updateIsEmpty_ = true; }
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled = true;                          // disabled components get no Start or Update
    bool DestroyQueued() const { return destroyQueued_; }  // Destroy was called; gone at the frame's end
    const ClassInfo* Class() const { return class_; }  // registered class, or null
    std::string ClassName() const;

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    const ClassInfo* class_ = nullptr;
    std::uint64_t serial_ = 0;   // creation order across the scene
    long createdFrame_ = 0;      // frame in which it was created; it starts in a later one
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;     // OnDestroy has run
    bool destroyQueued_ = false;
    bool updateIsEmpty_ = false; // the class does not override Update
    void KillToken() { EndLife(); }
};

// Runs one engine callback of a component. A fault in one behaviour must not end the game: the
// error is logged with the class, the object and the callback, the component is switched off so
// the line is not repeated every frame, and the rest of the scene goes on.
void ReportComponentFault(Component& component, std::string_view callback, std::exception_ptr error);

template <class F>
void RunGuarded(Component& component, std::string_view callback, F&& call) {
    try {
        call();
    } catch (...) {
        ReportComponentFault(component, callback, std::current_exception());
    }
}

}  // namespace fw
