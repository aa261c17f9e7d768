// The leaderboard panel's list: its title by board, the post and the fetch (once per life of
// the panel, however often it is opened or pressed), and one RankModel row per place once the
// fetch is in. The rows are built only by this panel's own frame step, so an answer that comes
// after the panel is gone touches nothing but the shared record.
#pragma once

#include <memory>
#include <string>

#include "online/MyRank.h"
#include "online/RankManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GameObject;
class RankManager;
class Text;

class CreateRankModel : public Component {
public:
    std::string Type;
    std::shared_ptr<MyRank> MR = std::make_shared<MyRank>();
    Prefab Modelpre;                // "Prefabs/RankModel"
    Ref<RankManager> RM;            // the scene object "RankManager"
    Ref<GameObject> RankShow;       // the panel
    bool HasCreated = false;        // the rows are built
    bool Requested = false;         // the fetch is under way or done
    bool Posted = false;            // the value went out (once per panel, also when a fetch is retried)
    Ref<Text> T;                    // the title
    Ref<Text> Status;               // "正在获取…", a failure, or the player's own place
    Ref<GameObject> List;           // where the rows go; this object when unset
    Ref<GameObject> Young;          // under the last row of a board with fewer rows than the panel's
    Ref<Text> Verdict;              // the fate of the player's own post for a verified top
    std::shared_ptr<RankManager::WatchState> Watching;  // a replay being fetched from a row's 观看

    void Awake() override;
    void Update() override;

    void GetRanking(double Value);
    void CloseShow();
    void WatchRow(const std::string& userId);  // a verified row's 观看

    // The panel title of a board; "" for any other name.
    static std::string Title(const std::string& type);

    static void Describe(Fields<CreateRankModel>& f);

private:
    void SetStatus(const std::string& text);
    void RefreshVerdict();
    int framesSinceVerdict_ = 0;
};

}  // namespace fw
