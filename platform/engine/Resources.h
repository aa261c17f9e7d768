// Content by path under the resource root: texts "Data/X" (.xml), templates "Prefabs/X",
// scenes "X" (Scenes/X.xml), sprites (.svg or .png) and materials (.material).
// A missing resource is absent, never a crash.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace fw {

struct Material {
    std::string path;    // "Material/1/3"
    Color color;
    std::string sprite;  // sprite resource path, "" for a plain colour
};

class ResourceStore {
public:
    explicit ResourceStore(std::string root);

    const std::string& Root() const { return root_; }
    std::optional<std::string> LoadText(std::string_view path) const;
    Prefab LoadTemplate(std::string_view path);  // cached; errors logged once
    std::shared_ptr<const Template> LoadScene(std::string_view name, std::vector<std::string>& errors);
    std::optional<Material> LoadMaterial(std::string_view path);
    std::optional<std::string> SpriteFile(std::string_view path) const;  // the file on disk

    // The resource root: a "resources" folder beside the binary or one level up, the installed
    // data folder (installedRelative, from the binary's folder; share/forkway/resources when
    // empty), or the given fallback. The binary is the running program (/proc/self/exe), so a
    // game started through PATH finds its data too; executablePath serves where that is unknown.
    static std::string FindRoot(const std::string& executablePath, const std::string& fallback,
                                const std::string& installedRelative = "");

private:
    std::string root_;
    std::map<std::string, Prefab, std::less<>> templates_;
    std::map<std::string, std::optional<Material>, std::less<>> materials_;
    std::optional<std::string> ReadFile(const std::string& relative) const;
    static bool SafePath(std::string_view path);
};

// The running engine's resources, as game code calls them.
class Resources {
public:
    static std::optional<std::string> LoadText(std::string_view path);
    static Prefab LoadTemplate(std::string_view path);
    static std::optional<Material> LoadMaterial(std::string_view path);
    static std::optional<std::string> SpriteFile(std::string_view path);
};

}  // namespace fw
