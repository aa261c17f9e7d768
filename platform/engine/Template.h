// Templates and scenes: object trees read from XML once, built into a scene on demand.
// <Object name tag active position rotation scale> holds components (element = class,
// attributes = fields) and child <Object>s; a scene file is a <Scene> of root <Object>s.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"

namespace fw {

class Scene;
class Transform;
class GameObject;

class Template {
public:
    // The deepest element nesting a template or scene file may have, its root counting as 1.
    static constexpr int kMaxNesting = 64;

    // Parses and checks every class and field name against the registry. Returns null and
    // fills `errors` with "file:line: ..." lines when anything is wrong.
    static std::shared_ptr<const Template> Parse(std::string source, std::string file,
                                                 std::vector<std::string>& errors);

    const std::string& File() const { return file_; }
    bool IsScene() const { return isScene_; }

    // Builds the roots under `parent` (or as scene roots) without waking anything; bad
    // references are reported in `errors` and leave their field empty. Returns the roots.
    std::vector<GameObject*> Build(Scene& scene, Transform* parent, std::vector<std::string>& errors) const;

private:
    std::string source_;
    std::string file_;
    pugi::xml_document doc_;
    std::vector<pugi::xml_node> roots_;
    bool isScene_ = false;

    std::string Where(const pugi::xml_node& node) const;  // "file:line"
    void Check(const pugi::xml_node& object, std::vector<std::string>& errors) const;
};

// A template field ("Prefabs/Fail"): absent when the resource is missing or malformed.
struct Prefab {
    std::shared_ptr<const Template> tmpl;
    std::string path;
    explicit operator bool() const { return tmpl != nullptr; }
};

template <>
struct FieldCodec<Prefab> {
    static constexpr bool kReference = false;
    static Prefab Parse(std::string_view text, const ResolveContext&);
    static std::string Format(const Prefab& p) { return p.path; }
};

}  // namespace fw
