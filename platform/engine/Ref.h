// Weak handles to engine objects. A destroyed object, component or transform reads as absent
// through every Ref to it, so game code never touches something that is gone.
#pragma once

#include <memory>

namespace fw {

// Base of everything a Ref can point at: holds the life token that Refs observe.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    bool Alive() const { return token_ != nullptr; }
    const std::shared_ptr<char>& LifeToken() const { return token_; }

protected:
    void EndLife() { token_.reset(); }  // every Ref reads absent from now on

private:
    std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) token_ = object->LifeToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace fw
