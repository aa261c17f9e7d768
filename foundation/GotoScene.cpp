/*
 * Two button actions, exposed by name through Describe: one starts an asynchronous scene load, the
 * other destroys the object.
 */
#include "foundation/GotoScene.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace fw {

// ---- Button actions

void GotoScene::DoGo() {
    // An empty name is logged and nothing is loaded, so the current scene stays.
    if (SceneName.empty()) {
        Log::Write("GotoScene on " + gameObject().name + ": no scene name set");
        return;
    }
    SceneManager::LoadSceneAsync(SceneName);
}

void GotoScene::DoClose() {
    Destroy(&gameObject());
}

void GotoScene::Describe(Fields<GotoScene>& f) {
    f.Field("SceneName", &GotoScene::SceneName).Method("DoGo", &GotoScene::DoGo).Method("DoClose", &GotoScene::DoClose);
}

}  // namespace fw
