// A fresh engine for one test: a temporary data directory, the real resources (or a fixture
// folder), a fixed seed and a clock that stands still until the test moves it. The data
// directory holds the installed version's Version.xml, as a returning player's does, so the
// start scene opens on its menu; tests of the first start call FirstStart().
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/GameRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "tests/support/BuildPaths.h"

namespace fw::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline std::string SourceResources() { return std::string(fw::test::SourceDir()) + "/resources"; }

inline DateTime TestStartTime() { return *DateTime::FromFields(2026, 1, 5, 9, 0, 0); }

class TestEngine {
public:
    explicit TestEngine(std::uint64_t seed = 1, std::string resources = SourceResources())
        : clock(std::make_shared<ManualClock>(TestStartTime())) {
        RegisterGameComponents();
        EngineConfig config;
        config.resourcesDir = std::move(resources);
        config.dataDir = data.Path();
        config.seed = seed;
        config.clock = clock;
        engine = std::make_unique<Engine>(config);
        if (auto version = Resources::LoadText("Data/Version")) {
            std::filesystem::create_directories(data.Path() + "/Data");
            std::ofstream(DataFile("Version"), std::ios::binary) << *version;
        }
    }
    // The data directory of a player who never started the game.
    void FirstStart() { std::filesystem::remove(DataFile("Version")); }

    // Frames of fixed length, as a player's device would run them.
    void Step(int frames = 1, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) engine->Frame(dt);
    }
    bool Load(const std::string& scene) {
        std::vector<std::string> errors;
        const bool ok = engine->LoadSceneNow(scene, &errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        return ok;
    }
    // Builds a fixture template from XML text and instantiates it as a scene root.
    GameObject* Spawn(const std::string& xml, Transform* parent = nullptr) {
        std::vector<std::string> errors;
        auto tmpl = Template::Parse(xml, "fixture.xml", errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        if (!tmpl) return nullptr;
        return engine->Instantiate(Prefab{tmpl, "fixture"}, parent);
    }
    fw::Scene& ActiveScene() { return engine->ActiveScene(); }
    std::string DataFile(const std::string& name) const { return data.Path() + "/Data/" + name + ".xml"; }
    // The bytes of every copy the store set aside of document name, oldest first.
    std::vector<std::string> SetAsideCopies(const std::string& name) const {
        std::vector<std::string> paths, copies;
        const std::string prefix = name + ".xml.refused-";
        for (const auto& entry : std::filesystem::directory_iterator(data.Path() + "/Data"))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            std::ifstream in(path, std::ios::binary);
            copies.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return copies;
    }

    TempDir data;
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<Engine> engine;
};

}  // namespace fw::test
