#include "platform/engine/Engine.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/ui/Pointer.h"

namespace fw {
namespace {
Engine* g_current = nullptr;
std::uint64_t g_nextId = 1;
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      resources_(config_.resourcesDir),
      dateClock_(config_.clock ? config_.clock : std::make_shared<SystemClock>()),
      scene_(std::make_unique<Scene>("")),
      previous_(g_current),
      id_(g_nextId++) {
    g_current = this;
}

Engine::~Engine() {
    // Components may look the engine up while they are torn down, and must find their own
    // even when a newer engine is current.
    Engine* const newest = g_current;
    g_current = this;
    scene_->DestroyEverything();
    // Engines need not end in the reverse order of their making (a harness builds the next one
    // before dropping the last): unlink this one wherever it sits, so no facade reaches it later.
    g_current = newest;
    if (g_current == this) {
        g_current = previous_;
        return;
    }
    for (Engine* e = g_current; e; e = e->previous_)
        if (e->previous_ == this) {
            e->previous_ = previous_;
            break;
        }
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::Frame(float unscaledSeconds) {
    clock_.Advance(unscaledSeconds);
    scene_->SetCurrentFrame(clock_.frame);
    scene_->SetScaledTime(clock_.elapsed);

    physics_.Step(*scene_, Time::DeltaTime());

    input_.BeginFrame();
    if (frameObserver) frameObserver->FrameInput(unscaledSeconds, input_);
    for (const Vector2& tap : input_.TapsThisFrame()) DispatchTap(*scene_, tap);

    scene_->RunStarts(clock_.frame);
    scene_->RunUpdates();
    queue_->Drain();
    scene_->RunDestruction(clock_.elapsed);

    if (pendingDelay_ >= 0) {
        if (pendingDelay_ == 0) {
            const std::string name = std::move(pendingScene_);
            pendingDelay_ = -1;
            LoadSceneNow(name);
        } else {
            --pendingDelay_;
        }
    }
    if (frameObserver) frameObserver->FrameEnded();
}

bool Engine::LoadSceneNow(const std::string& name, std::vector<std::string>* errors) {
    std::vector<std::string> problems;
    auto tmpl = resources_.LoadScene(name, problems);
    if (!tmpl) {
        for (const auto& p : problems) Log::Write(p);
        Log::Write("scene \"" + name + "\" was not loaded; \"" + scene_->Name() + "\" stays");
        if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
        return false;
    }
    auto next = std::make_unique<Scene>(name);
    SwitchScene(std::move(next));
    if (frameObserver) frameObserver->SceneLoading(scene_->Name());  // `name` may be the old scene's, gone now
    const std::vector<GameObject*> roots = tmpl->Build(*scene_, nullptr, problems);
    for (const auto& p : problems) Log::Write(p);
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
    for (GameObject* root : roots)
        if (root->Alive()) scene_->AwakeTree(*root);
    return problems.empty();
}

void Engine::SwitchScene(std::unique_ptr<Scene> next) {
    // Nothing survives a scene change but files, not even a pause: a run that ended with the
    // time stopped must not leave the menu it returns to frozen.
    scene_->DestroyEverything();
    clock_.timeScale = 1;
    next->SetCurrentFrame(clock_.frame);
    next->SetScaledTime(clock_.elapsed);
    scene_ = std::move(next);
    physics_.Reset();
    ++sceneGeneration_;
    // A switch the old scene asked for goes with it; the new scene's own requests come later.
    pendingScene_.clear();
    pendingDelay_ = -1;
}

void Engine::RequestScene(const std::string& name, bool async) {
    // Asking again for the scene already on its way must not push the switch back.
    if (pendingDelay_ >= 0 && pendingScene_ == name) return;
    pendingScene_ = name;
    pendingDelay_ = async ? 1 : 0;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent, const Vector3* position,
                                const Quaternion* rotation) {
    if (!prefab) return nullptr;
    // Under a parent the copy joins the parent's scene, which is not the active one while an
    // old scene's OnDestroy runs during a switch; a tree never spans two scenes.
    Scene& scene = parent ? parent->gameObject().scene() : *scene_;
    std::vector<std::string> problems;
    const std::vector<GameObject*> roots = prefab.tmpl->Build(scene, parent, problems);
    for (const auto& p : problems) Log::Write(p);
    if (roots.empty()) return nullptr;
    GameObject* root = roots.front();
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    for (GameObject* r : roots) scene.AwakeTree(*r);
    return root->Alive() ? root : nullptr;
}

void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestScene(name, false); }
void SceneManager::LoadSceneAsync(const std::string& name) { Engine::Current().RequestScene(name, true); }
const std::string& SceneManager::ActiveSceneName() { return Engine::Current().ActiveScene().Name(); }

// ---- Time

void FrameClock::Advance(float unscaledSeconds) {
    unscaledDelta = unscaledSeconds > 0 ? unscaledSeconds : 0;
    elapsed += static_cast<double>(unscaledDelta) * timeScale;
    unscaledElapsed += unscaledDelta;
    ++frame;
}

float Time::DeltaTime() {
    const FrameClock& c = Engine::Current().Clock();
    return c.unscaledDelta * c.timeScale;
}
float Time::UnscaledDeltaTime() { return Engine::Current().Clock().unscaledDelta; }
float Time::TimeScale() { return Engine::Current().Clock().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Current().Clock().timeScale = scale > 0 ? scale : 0; }
double Time::Elapsed() { return Engine::Current().Clock().elapsed; }
double Time::UnscaledElapsed() { return Engine::Current().Clock().unscaledElapsed; }
long Time::FrameCount() { return Engine::Current().Clock().frame; }
DateTime Time::Now() { return Engine::Current().DateClock().Now(); }

// ---- Application

const std::string& Application::PersistentDataPath() { return Engine::Current().Config().dataDir; }
RuntimePlatform Application::Platform() { return Engine::Current().Config().platform; }

void Application::OpenURL(const std::string& url) {
    Log::Write("open url: " + url);
    Engine& e = Engine::Current();
    if (e.urlOpener) e.urlOpener(url);
}

bool Application::WatchReplay(const std::string& path) {
    Engine& e = Engine::Current();
    if (!e.replayViewer) return false;
    Log::Write("watch replay: " + path);
    e.replayViewer(path);
    return true;
}

void Application::Quit() { Engine::Current().quitRequested = true; }
bool Application::QuitRequested() { return Engine::Current().quitRequested; }

std::string Application::ResolveDataDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    if (const char* d = std::getenv("FORKWAY_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/forkway";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/forkway";
    return "forkway-data";
}

}  // namespace fw
