// Text forms of field values, shared by scene files and the console: numbers through
// NumberText, vectors and colours as comma lists, references as "@path".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace fw {

class Scene;

// A value that does not fit its field; the loader adds the file and line.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where "@path" references are looked up: "@Canvas/Game" from the scene's roots, "@./Stat"
// from the root of the template being instantiated, "@." for that root itself.
struct ResolveContext {
    Scene* scene = nullptr;
    GameObject* templateRoot = nullptr;
};

GameObject* ResolveReference(std::string_view text, const ResolveContext& ctx);  // throws FieldError
std::string ReferenceText(const GameObject* object);                           // "@path" or "null"
std::vector<std::string_view> SplitList(std::string_view text);                // comma list, trimmed

template <class V, class Enable = void>
struct FieldCodec;  // no conversion for this type: add one here

#define FW_DECLARE_CODEC(Type)                                           \
    template <>                                                          \
    struct FieldCodec<Type> {                                            \
        static constexpr bool kReference = false;                        \
        static Type Parse(std::string_view text, const ResolveContext&); \
        static std::string Format(const Type& value);                    \
    }

FW_DECLARE_CODEC(int);
FW_DECLARE_CODEC(std::int64_t);
FW_DECLARE_CODEC(float);
FW_DECLARE_CODEC(double);
FW_DECLARE_CODEC(bool);
FW_DECLARE_CODEC(std::string);
FW_DECLARE_CODEC(Vector2);
FW_DECLARE_CODEC(Vector3);
FW_DECLARE_CODEC(Color);
FW_DECLARE_CODEC(std::vector<std::string>);
FW_DECLARE_CODEC(std::vector<float>);
FW_DECLARE_CODEC(std::vector<int>);
#undef FW_DECLARE_CODEC

template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr bool kReference = true;
    static Ref<GameObject> Parse(std::string_view text, const ResolveContext& ctx) {
        return ResolveReference(text, ctx);
    }
    static std::string Format(const Ref<GameObject>& v) { return ReferenceText(v.Get()); }
};

template <>
struct FieldCodec<Ref<Transform>> {
    static constexpr bool kReference = true;
    static Ref<Transform> Parse(std::string_view text, const ResolveContext& ctx) {
        GameObject* o = ResolveReference(text, ctx);
        return o ? &o->transform() : nullptr;
    }
    static std::string Format(const Ref<Transform>& v) { return ReferenceText(v ? &v->gameObject() : nullptr); }
};

// A reference to a component: the component of that class on the referenced object.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool kReference = true;
    static Ref<T> Parse(std::string_view text, const ResolveContext& ctx) {
        GameObject* o = ResolveReference(text, ctx);
        if (!o) return nullptr;
        T* c = o->GetComponent<T>();
        if (!c) throw FieldError("object '" + o->name + "' has no component of the referenced class");
        return c;
    }
    static std::string Format(const Ref<T>& v) { return ReferenceText(v ? &v->gameObject() : nullptr); }
};

}  // namespace fw
