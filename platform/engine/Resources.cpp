/*
 * Maps resource paths to files under one root and hands back text, parsed templates, scenes and
 * materials, or absence. Each loader checks the path before touching the disk, then adds its own
 * folder or extension. Templates and materials are cached by path, failures included, so a file
 * changed later is not seen by the same store; texts and scenes are read afresh on each call. The
 * static calls at the end forward to the running engine's store.
 */
#include "platform/engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/FileKind.h"
#include "platform/engine/Log.h"
#include "platform/engine/XmlBounds.h"

namespace fw {
namespace fs = std::filesystem;

ResourceStore::ResourceStore(std::string root) : root_(std::move(root)) {}

// Resource paths come from content and saves: keep them inside the root.
bool ResourceStore::SafePath(std::string_view path) {
    // Splits at each slash and rejects empty, "." and ".." parts, so "Data/../x" fails at its
    // second part. The loop runs while start <= size so that a trailing slash, as in "Data/",
    // yields one last empty part and is refused too.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Callers must have passed the path through SafePath, as nothing is checked here. An empty file
// gives an empty string, which is distinct from the nullopt of a missing or unreadable one.
std::optional<std::string> ResourceStore::ReadFile(const std::string& relative) const {
    // A resource is a regular file or absent: a FIFO or device would hold the loader forever.
    const std::string file = root_ + "/" + relative;
    if (KindOf(file) != FileKind::Regular) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parse serves the length check alone: the document is dropped and the caller gets the raw
// text to parse again.
std::optional<std::string> ResourceStore::LoadText(std::string_view path) const {
    if (!SafePath(path)) return std::nullopt;
    const std::string file = std::string(path) + ".xml";
    std::optional<std::string> text = ReadFile(file);
    // Tables, defaults and settings are read by many owners: one check here bounds them all. A
    // text that is no XML at all is left to its reader, which says so in its own terms.
    pugi::xml_document doc;
    if (text && doc.load_buffer(text->data(), text->size())) {
        if (const LongAttribute found = FirstAttributeLongerThan(doc, kMaxResourceAttributeBytes)) {
            Log::Write(LongAttributeError(file, *text, found, kMaxResourceAttributeBytes) + "; the resource is not used");
            return std::nullopt;
        }
    }
    return text;
}

// The result carries its path even when nothing could be loaded, and then its tmpl stays unset. A
// bad path or a parse error is logged, while a missing file passes silently.
Prefab ResourceStore::LoadTemplate(std::string_view path) {
    if (const auto it = templates_.find(path); it != templates_.end()) return it->second;
    Prefab prefab;
    prefab.path = std::string(path);
    if (!SafePath(path)) {
        Log::Write("resources: template path \"" + std::string(path) + "\" is not a resource path");
    } else if (auto text = ReadFile(std::string(path) + ".xml")) {
        std::vector<std::string> errors;
        prefab.tmpl = Template::Parse(std::move(*text), std::string(path) + ".xml", errors);
        for (const auto& e : errors) Log::Write(e);
    }
    // Stored whatever the outcome, so a failed path is neither read nor logged again.
    templates_.emplace(std::string(path), prefab);
    return prefab;
}

// Problems go to the caller's list instead of the log, and a null result means no usable scene.
std::shared_ptr<const Template> ResourceStore::LoadScene(std::string_view name, std::vector<std::string>& errors) {
    const std::string relative = "Scenes/" + std::string(name) + ".xml";
    if (!SafePath(name)) {
        errors.push_back("scene name \"" + std::string(name) + "\" is not a resource name");
        return nullptr;
    }
    auto text = ReadFile(relative);
    if (!text) {
        errors.push_back(relative + ": no such scene");
        return nullptr;
    }
    auto scene = Template::Parse(std::move(*text), relative, errors);
    // A null from Parse skips this test and is returned as it is.
    if (scene && !scene->IsScene()) {
        errors.push_back(relative + ": the root element must be <Scene>");
        return nullptr;
    }
    return scene;
}

// The cache holds optionals: a found entry may itself be empty, meaning the path was tried and
// gave no material. An unsafe path or a missing file ends that way without a log line.
std::optional<Material> ResourceStore::LoadMaterial(std::string_view path) {
    if (const auto it = materials_.find(path); it != materials_.end()) return it->second;
    std::optional<Material> material;
    if (SafePath(path)) {
        if (auto text = ReadFile(std::string(path) + ".material")) {
            pugi::xml_document doc;
            const std::string file = std::string(path) + ".material";
            if (!doc.load_string(text->c_str())) {
                Log::Write(file + ": malformed material");
            } else if (const LongAttribute found = FirstAttributeLongerThan(doc, kMaxResourceAttributeBytes)) {
                Log::Write(LongAttributeError(file, *text, found, kMaxResourceAttributeBytes));
            } else {
                const pugi::xml_node m = doc.child("Material");
                Material value;
                value.path = std::string(path);
                value.sprite = m.attribute("sprite").as_string();
                try {
                    // A missing or empty color attribute keeps Material's default. The assignment
                    // to material comes after the parse, so a bad colour throws past it and makes
                    // the whole material absent, sprite included.
                    if (const char* c = m.attribute("color").as_string(); *c) value.color = FieldCodec<Color>::Parse(c, {});
                    material = value;
                } catch (const FieldError& e) {
                    Log::Write(file + ": Material.color: " + e.what());
                }
            }
        }
    }
    materials_.emplace(std::string(path), material);
    return material;
}

std::optional<std::string> ResourceStore::SpriteFile(std::string_view path) const {
    if (!SafePath(path)) return std::nullopt;
    // The order is the preference: with both x.svg and x.png present, x.svg is returned. A file
    // system error counts as no file, because the error_code overload does not throw.
    for (const char* ext : {".svg", ".png"}) {
        const std::string file = root_ + "/" + std::string(path) + ext;
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::string ResourceStore::FindRoot(const std::string& executablePath, const std::string& fallback,
                                    const std::string& installedRelative) {
    std::error_code ec;
    // The link names the running binary itself, whereas executablePath may be relative or a bare
    // name and is resolved only when the link can't be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::weakly_canonical(executablePath, ec);
    const fs::path dir = exe.parent_path();
    const fs::path installed = installedRelative.empty() ? dir.parent_path() / "share" / "forkway" / "resources"
                                                         : (dir / installedRelative).lexically_normal();
    // For /opt/g/bin/app with no installedRelative this tries /opt/g/bin/resources,
    // /opt/g/resources, then /opt/g/share/forkway/resources. The first holding a Data folder wins,
    // so an unrelated folder named resources is passed over. The fallback is returned without that
    // test.
    for (const fs::path& candidate : {dir / "resources", dir.parent_path() / "resources", installed}) {
        if (fs::is_directory(candidate / "Data", ec)) return candidate.string();
    }
    return fallback;
}

// These forwarders share the engine store's caches, so game code and direct users of the store see
// the same templates and materials.
std::optional<std::string> Resources::LoadText(std::string_view path) {
    return Engine::Current().Resources().LoadText(path);
}
Prefab Resources::LoadTemplate(std::string_view path) { return Engine::Current().Resources().LoadTemplate(path); }
std::optional<Material> Resources::LoadMaterial(std::string_view path) {
    return Engine::Current().Resources().LoadMaterial(path);
}
std::optional<std::string> Resources::SpriteFile(std::string_view path) {
    return Engine::Current().Resources().SpriteFile(path);
}

}  // namespace fw
