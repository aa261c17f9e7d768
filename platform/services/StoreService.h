// The game-store platform as the game reaches it. Today: its achievement service. Sign-in, the
// player's profile, log-out and the store's analytics join this interface as the game grows;
// every implementation answers on the main thread.
#pragma once

#include <string>

#include "platform/engine/Task.h"

namespace fw {

class StoreService {
public:
    virtual ~StoreService() = default;

    // ---- Achievements

    // Reports a reached achievement by its key. Completes on the main thread with true once
    // the store holds the achievement on record (also when it held it before), and false when
    // it did not take it (offline, unknown key, storage failure), so the caller can report it
    // again later instead of forgetting it.
    virtual Async<bool> ReachAchievement(const std::string& key) = 0;

    // Opens the store's page of every achievement, with the ones reached marked, over the
    // running scene.
    virtual void ShowAchievementPage() = 0;
};

}  // namespace fw
