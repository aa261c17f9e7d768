/*
 * Awake stops the global time scale and DoStartGame, published by name in Describe, restarts it;
 * destroying the panel any other way does not restart time.
 */
#include "foundation/StartGame.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace fw {
namespace {
constexpr float kPaused = 0;
constexpr float kRunning = 1;
}  // namespace

// ---- Creation

void StartGame::Awake() {
    Time::SetTimeScale(kPaused);
}

// ---- Button actions

void StartGame::DoStartGame() {
    Time::SetTimeScale(kRunning);
    Destroy(&gameObject());
}

void StartGame::Describe(Fields<StartGame>& f) {
    f.Method("DoStartGame", &StartGame::DoStartGame);
}

}  // namespace fw
