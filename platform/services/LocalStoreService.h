// The embedded store that works offline: the achievements the store configures (resource
// "Config/Achievements"), the ones reached on record in an SQLite database of the store's own
// under the data directory, and the store's achievement page as an in-game panel. The game's
// Achievement.xml is a separate record, so signing out can drop it while the store keeps this.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/services/SqliteDatabase.h"
#include "platform/services/StoreService.h"

namespace fw {

class GameObject;

class LocalStoreService final : public StoreService {
public:
    struct AchievementInfo {
        std::string key;          // the text the game reports
        std::string name;         // shown on the page
        std::string description;  // how it is reached, shown on the page
    };

    explicit LocalStoreService(std::string dataDir);
    ~LocalStoreService() override;
    LocalStoreService(const LocalStoreService&) = delete;
    LocalStoreService& operator=(const LocalStoreService&) = delete;

    // Answers at once: the record is one local write. Unknown keys are refused like a real
    // store refuses an achievement it has not configured.
    Async<bool> ReachAchievement(const std::string& key) override;
    // Opens the page under the scene's "Canvas"; one page at a time.
    void ShowAchievementPage() override;

    bool IsReached(const std::string& key);              // on record in the database
    std::set<std::string> ReachedKeys();                 // everything on record
    const std::vector<AchievementInfo>& Configured();    // in configuration order, read on first use
    const std::string& DatabasePath() const { return path_; }
    static std::string DatabasePathFor(const std::string& dataDir);  // "<dataDir>/store/local-store.sqlite"

private:
    std::string path_;
    SqliteDatabase db_;                                  // opened on first use; a failure is logged once
    std::optional<std::vector<AchievementInfo>> configured_;
    std::string reachedText_, notReachedText_;           // the page's state labels, from the configuration
    Ref<GameObject> page_;                               // the open page, absent when closed

    bool Open();                                         // the database with its table; false when unusable
    bool Knows(const std::string& key);
    void LoadConfiguration();
    void FillPage(GameObject& page);
};

}  // namespace fw
