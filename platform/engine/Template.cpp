/*
 * Turns XML text into a read-only object template and builds live objects from it as often as
 * asked. Parsing first refuses malformed, too deeply nested or oversized input, then checks
 * element and attribute names against the component registry; values are read only while building.
 * Building takes two passes: the first creates objects and components and sets plain fields, the
 * second sets references once the whole tree exists. Both stages append located messages to the
 * caller's error list, but only parsing gives up because of them; building carries on.
 */
#include "platform/engine/Template.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/XmlBounds.h"
#include "platform/engine/XmlDepth.h"

namespace fw {
namespace {

// Attributes of <Object> itself; everything else on it is an error.
constexpr const char* kObjectAttributes[] = {"name", "tag", "active", "position", "rotation", "scale"};

bool IsObjectAttribute(std::string_view name) {
    return std::ranges::find(kObjectAttributes, name) != std::end(kObjectAttributes);
}

// A reference field noted in Build's first pass and set in its second. The location is worked out
// up front because the XML node is not kept.
struct Deferred {
    Component* component;
    const FieldInfo* field;
    std::string text;
    std::string where;
};

}  // namespace

// Node offsets can index source_ because load_buffer parses its own copy and leaves the kept text
// unchanged.
std::string Template::Where(const pugi::xml_node& node) const {
    return file_ + ":" + std::to_string(LineAt(source_, node.offset_debug()));
}

std::shared_ptr<const Template> Template::Parse(std::string source, std::string file, std::vector<std::string>& errors) {
    auto t = std::make_shared<Template>();
    t->source_ = std::move(source);
    t->file_ = std::move(file);
    const pugi::xml_parse_result result = t->doc_.load_buffer(t->source_.data(), t->source_.size());
    if (!result) {
        errors.push_back(t->file_ + ":" + std::to_string(LineAt(t->source_, result.offset)) + ": malformed XML: " + result.description());
        return nullptr;
    }
    // Checking and building walk the objects recursively: a template nested past any real one
    // is refused like any bad template, before the walk could run out of stack.
    if (const pugi::xml_node deep = FirstElementDeeperThan(t->doc_, kMaxNesting)) {
        errors.push_back(t->Where(deep) + ": <" + deep.name() + "> is nested deeper than " +
                         std::to_string(kMaxNesting) + " elements");
        return nullptr;
    }
    if (const LongAttribute long_ = FirstAttributeLongerThan(t->doc_, kMaxResourceAttributeBytes)) {
        errors.push_back(LongAttributeError(t->file_, t->source_, long_, kMaxResourceAttributeBytes));
        return nullptr;
    }
    const pugi::xml_node top = t->doc_.document_element();
    // The caller's list may already hold other messages, so failure is judged by growth: with 3
    // entries here, a fourth makes the result null.
    const size_t before = errors.size();
    if (std::string_view(top.name()) == "Scene") {
        t->isScene_ = true;
        for (pugi::xml_node child : top.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != "Object") {
                errors.push_back(t->Where(child) + ": a scene holds only <Object> elements, not <" + child.name() + ">");
                continue;
            }
            t->roots_.push_back(child);
        }
    } else if (std::string_view(top.name()) == "Object") {
        t->roots_.push_back(top);
    } else {
        errors.push_back(t->Where(top) + ": the root element must be <Object> or <Scene>, not <" + top.name() + ">");
    }
    // Runs even after a wrong child of the scene was reported, so one attempt also lists the
    // naming errors inside the objects that were accepted.
    for (const auto& root : t->roots_) t->Check(root, errors);
    if (errors.size() != before) return nullptr;
    return t;
}

// Recurses once per nested object, which the depth limit enforced earlier in Parse keeps bounded.
// Only names are checked, so a bad value first shows up in Build.
void Template::Check(const pugi::xml_node& object, std::vector<std::string>& errors) const {
    for (pugi::xml_attribute a : object.attributes())
        if (!IsObjectAttribute(a.name()))
            errors.push_back(Where(object) + ": <Object> has no attribute '" + a.name() + "'");
    for (pugi::xml_node child : object.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) == "Object") {
            Check(child, errors);
            continue;
        }
        const ClassInfo* info = ComponentRegistry::Global().Find(child.name());
        if (!info) {
            errors.push_back(Where(child) + ": unknown component class '" + child.name() + "'");
            continue;
        }
        for (pugi::xml_attribute a : child.attributes())
            if (!info->FindField(a.name()))
                errors.push_back(Where(child) + ": class " + info->name + " has no field '" + a.name() + "'");
    }
}

std::vector<GameObject*> Template::Build(Scene& scene, Transform* parent, std::vector<std::string>& errors) const {
    std::vector<GameObject*> built;
    std::vector<Deferred> deferred;
    scene.BeginBuild();

    // A missing attribute quietly yields the fallback; an unreadable one yields it too, but is
    // reported. Scale passes ones as its fallback, since zeros would flatten the object.
    auto vector3 = [&](const pugi::xml_node& node, const char* attribute, Vector3 fallback) {
        const pugi::xml_attribute a = node.attribute(attribute);
        if (!a) return fallback;
        try {
            return FieldCodec<Vector3>::Parse(a.value(), {});
        } catch (const FieldError& e) {
            errors.push_back(Where(node) + ": Object." + attribute + ": " + e.what());
            return fallback;
        }
    };

    // A lambda cannot name itself, so it receives itself as self to recurse. Each object is
    // created before its children, which need its transform as their parent.
    auto buildObject = [&](auto& self, const pugi::xml_node& node, Transform* under) -> GameObject* {
        GameObject* object = scene.CreateObject(node.attribute("name").as_string("Object"), under);
        object->tag = node.attribute("tag").as_string();
        Transform& t = object->transform();
        t.localPosition = vector3(node, "position", {});
        t.SetLocalEulerAngles(vector3(node, "rotation", {}));
        t.localScale = vector3(node, "scale", {1, 1, 1});
        if (const pugi::xml_attribute active = node.attribute("active")) {
            try {
                object->SetActive(FieldCodec<bool>::Parse(active.value(), {}));
            } catch (const FieldError& e) {
                errors.push_back(Where(node) + ": Object.active: " + e.what());
            }
        }
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) == "Object") {
                self(self, child, &t);
                continue;
            }
            const ClassInfo* info = ComponentRegistry::Global().Find(child.name());
            if (!info) continue;  // reported by Check
            // Not woken here, because its plain fields are set just below and its references only
            // in the second pass.
            Component* component = object->AddComponent(info->create(), /*awakeNow=*/false);
            for (pugi::xml_attribute a : child.attributes()) {
                const FieldInfo* field = info->FindField(a.name());
                if (!field) continue;
                // The target may be an object further down the file, which does not exist yet.
                if (field->reference) {
                    deferred.push_back({component, field, a.value(), Where(child)});
                    continue;
                }
                try {
                    field->set(*component, a.value(), {&scene, nullptr});
                } catch (const FieldError& e) {
                    errors.push_back(Where(child) + ": " + info->name + "." + field->name + ": " + e.what());
                }
            }
        }
        return object;
    };

    for (const auto& root : roots_) built.push_back(buildObject(buildObject, root, parent));

    // References see the whole tree: a template's "@./x" resolves inside its own instance.
    for (const Deferred& d : deferred) {
        GameObject* root = &d.component->gameObject();
        // Climbs to the root of this instance and no further. If R was built under an existing P,
        // a component on R/A/B goes from B to A to R and stops there, because R is in built;
        // testing for a null parent alone would run on into P and its ancestors.
        while (root->transform().Parent() && std::ranges::find(built, root) == built.end())
            root = &root->transform().Parent()->gameObject();
        try {
            d.field->set(*d.component, d.text, {&scene, isScene_ ? nullptr : root});
        } catch (const FieldError& e) {
            errors.push_back(d.where + ": " + d.component->ClassName() + "." + d.field->name + ": " + e.what());
        }
    }
    scene.EndBuild();
    return built;
}

// Empty text is accepted as no prefab. For a field set during Build, the error thrown on a failed
// load is caught there and gains its file, line, class and field.
Prefab FieldCodec<Prefab>::Parse(std::string_view text, const ResolveContext&) {
    if (text.empty()) return {};
    Prefab prefab = Resources::LoadTemplate(text);
    // A scene that names a template it cannot have is a content fault worth a file:line.
    if (!prefab) throw FieldError("no template \"" + std::string(text) + "\" (missing or unreadable)");
    return prefab;
}

}  // namespace fw
