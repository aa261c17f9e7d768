// The engine: owns the running scene and the frame's services, and runs one frame at a time.
// The static facades (Time, Random, Input, Resources, SceneManager, Application) reach the
// engine that is current: the most recently created one still alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TaskQueue.h"
#include "platform/engine/Time.h"
#include "platform/time/Clock.h"

namespace fw {

struct EngineConfig {
    std::string resourcesDir;          // the resource root
    std::string dataDir;               // the persistent data directory
    std::uint64_t seed = 1;
    std::shared_ptr<Clock> clock;      // null: the system clock
    RuntimePlatform platform = RuntimePlatform::Linux;
};

// Watches the frames from outside the scene (the run recorder): a scene about to be built, each
// frame's time and input as the frame takes them, and each frame's end.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void SceneLoading(const std::string& name) = 0;
    virtual void FrameInput(float unscaledSeconds, const InputState& input) = 0;
    virtual void FrameEnded() = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();
    std::uint64_t Id() const { return id_; }  // unique over the process's life

    // One frame: clock, physics, input, Start, Update, continuations, destruction, scene switch.
    void Frame(float unscaledSeconds);

    Scene& ActiveScene() { return *scene_; }
    // Loads a scene now, replacing the current one; false with the reasons when it cannot be
    // read (the current scene then stays).
    bool LoadSceneNow(const std::string& name, std::vector<std::string>* errors = nullptr);
    void RequestScene(const std::string& name, bool async);  // switch at the end of this frame (async: a later one)
    long SceneGeneration() const { return sceneGeneration_; }

    // Template instantiation with the loader's error reporting; null when the template is absent.
    // A given world pose is set before the new objects wake.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent, const Vector3* position = nullptr,
                            const Quaternion* rotation = nullptr);

    FrameClock& Clock() { return clock_; }
    RandomSource& Random() { return random_; }
    InputState& Input() { return input_; }
    ResourceStore& Resources() { return resources_; }
    PhysicsWorld& Physics() { return physics_; }
    MainThreadQueue& Queue() { return *queue_; }
    std::weak_ptr<MainThreadQueue> QueueHandle() const { return queue_; }
    fw::Clock& DateClock() { return *dateClock_; }
    void SetDateClock(std::shared_ptr<fw::Clock> clock) { dateClock_ = std::move(clock); }
    const EngineConfig& Config() const { return config_; }

    std::function<void(const std::string& url)> urlOpener;  // set by the window front end
    std::function<void(const std::string& path)> replayViewer;  // set by the windowed game
    bool quitRequested = false;
    FrameObserver* frameObserver = nullptr;  // not owned; null: nobody watches

private:
    EngineConfig config_;
    FrameClock clock_;
    RandomSource random_;
    InputState input_;
    ResourceStore resources_;
    PhysicsWorld physics_;
    std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
    std::shared_ptr<fw::Clock> dateClock_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    int pendingDelay_ = -1;  // frames left before the switch; -1: none
    long sceneGeneration_ = 0;
    Engine* previous_ = nullptr;
    std::uint64_t id_ = 0;

    void SwitchScene(std::unique_ptr<Scene> next);
};

// Loading scenes by name, as menus call it.
class SceneManager {
public:
    static void LoadScene(const std::string& name);       // switches at the end of the frame
    static void LoadSceneAsync(const std::string& name);  // switches on a later frame
    static const std::string& ActiveSceneName();
};

}  // namespace fw
