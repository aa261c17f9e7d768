// The one field registry: every component class lists its fields and button actions once, in a
// static Describe(Fields<T>&), and both the scene loader and the console use that list.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"

namespace fw {

struct FieldInfo {
    std::string name;
    bool reference = false;  // set after the whole tree exists ("@path" texts)
    std::function<void(Component&, std::string_view text, const ResolveContext&)> set;  // throws FieldError
    std::function<std::string(const Component&)> get;
};

struct MethodInfo {
    std::string name;
    bool takesArgument = false;
    std::function<void(Component&, const std::optional<std::string>& argument)> invoke;  // throws FieldError
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

// The typed builder handed to a class's Describe().
template <class T>
class Fields {
public:
    explicit Fields(ClassInfo& info) : info_(info) {}

    template <class V>
    Fields& Field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.reference = FieldCodec<V>::kReference;
        f.set = [member](Component& c, std::string_view text, const ResolveContext& ctx) {
            static_cast<T&>(c).*member = FieldCodec<V>::Parse(text, ctx);
        };
        f.get = [member](const Component& c) { return FieldCodec<V>::Format(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A count the component takes from what it loaded (the rows of a table, the slots of a save):
    // readable like any field, never written from a scene file or the console, since the
    // component indexes its arrays by it.
    template <class V>
    Fields& Derived(std::string name, V T::*member) {
        FieldInfo f;
        f.set = [name](Component&, std::string_view, const ResolveContext&) {
            throw FieldError(name + " is counted from what the component loaded and cannot be set");
        };
        f.name = std::move(name);
        f.get = [member](const Component& c) { return FieldCodec<V>::Format(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field with its own conversion (enumerations, derived values).
    Fields& Custom(std::string name, std::function<void(T&, std::string_view)> set,
                   std::function<std::string(const T&)> get) {
        FieldInfo f;
        f.name = std::move(name);
        f.set = [set](Component& c, std::string_view text, const ResolveContext&) { set(static_cast<T&>(c), text); };
        f.get = [get](const Component& c) { return get(static_cast<const T&>(c)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field whose text needs the finished tree, like a list of button handlers.
    Fields& Reference(std::string name, std::function<void(T&, std::string_view, const ResolveContext&)> set,
                      std::function<std::string(const T&)> get) {
        FieldInfo f;
        f.name = std::move(name);
        f.reference = true;
        f.set = [set](Component& c, std::string_view text, const ResolveContext& ctx) { set(static_cast<T&>(c), text, ctx); };
        f.get = [get](const Component& c) { return get(static_cast<const T&>(c)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    Fields& Method(std::string name, void (T::*method)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.invoke = [method](Component& c, const std::optional<std::string>& arg) {
            if (arg) throw FieldError("takes no argument");
            (static_cast<T&>(c).*method)();
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    template <class A>
    Fields& Method(std::string name, void (T::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        m.takesArgument = true;
        m.invoke = [method](Component& c, const std::optional<std::string>& arg) {
            if (!arg) throw FieldError("needs an argument");
            (static_cast<T&>(c).*method)(FieldCodec<Plain>::Parse(*arg, ResolveContext{}));
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

private:
    ClassInfo& info_;
};

class ComponentRegistry {
public:
    // The process's registry. Registration is explicit (RegisterEngineComponents and one
    // Register<Subsystem> per game folder) and idempotent, so tests may register again.
    static ComponentRegistry& Global();

    template <class T>
    void Register(const std::string& name) {
        if (byName_.contains(name)) return;
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::make_unique<T>(); };
        Fields<T> fields(*info);
        T::Describe(fields);
        byType_[info->type] = info.get();
        byName_[name] = std::move(info);
    }

    const ClassInfo* Find(std::string_view name) const;
    static const ClassInfo* FindClassOf(const Component& component);
    // The first component of that class on the object, as GetComponent would pick it; null when
    // it has none. Lets a layer reach a class of a layer above it by name, without its header.
    static Component* FirstOf(const GameObject& object, const ClassInfo& info);
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::map<std::type_index, const ClassInfo*> byType_;
};

}  // namespace fw
