// Every scene the game ships, from the resource folder, so the sweeps and fuzzers cover a scene
// the day it is added.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestEngine.h"

namespace fw::test {

inline std::vector<std::string> ShippedScenes() {
    std::vector<std::string> scenes;
    for (const auto& entry : std::filesystem::directory_iterator(SourceResources() + "/Scenes"))
        if (entry.path().extension() == ".xml") scenes.push_back(entry.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

}  // namespace fw::test
