// A fresh engine for one engine-layer test, without any game classes: a temporary data
// directory, a temporary resource root the test can write templates into, and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/time/Clock.h"

namespace fw::test {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-engine-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class EngineFixture {
public:
    explicit EngineFixture(std::uint64_t seed = 1) {
        RegisterEngineComponents(ComponentRegistry::Global());
        EngineConfig config;
        config.resourcesDir = resources.Path();
        config.dataDir = data.Path();
        config.seed = seed;
        config.clock = std::make_shared<ManualClock>(*DateTime::FromFields(2026, 1, 5, 9, 0, 0));
        engine = std::make_unique<Engine>(config);
    }

    void Step(int frames = 1, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) engine->Frame(dt);
    }

    // A template from XML text, failing the test on parse errors.
    Prefab Parse(const std::string& xml) {
        std::vector<std::string> errors;
        auto tmpl = Template::Parse(xml, "fixture.xml", errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        return Prefab{tmpl, "fixture"};
    }
    GameObject* Spawn(const std::string& xml, Transform* parent = nullptr) {
        const Prefab prefab = Parse(xml);
        return prefab ? engine->Instantiate(prefab, parent) : nullptr;
    }

    // A file under the resource root, e.g. WriteResource("Prefabs/Coin.xml", "<Object/>").
    void WriteResource(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = std::filesystem::path(resources.Path()) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    Scene& ActiveScene() { return engine->ActiveScene(); }

    ScratchDir data;
    ScratchDir resources;
    std::unique_ptr<Engine> engine;
};

}  // namespace fw::test
