/*
 * Fills and places one row of the leaderboard list, and passes a press on its watch button up to
 * the CreateRankModel panel that holds the row. Ini sets the position and texts; ShowVerified then
 * adds the mark and the player's id, which DoWatch needs.
 */
#include "online/RankModel.h"

#include "online/CreateRankModel.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {

std::string RankModel::ValueLabel(const std::string& type) {
    if (type == "Score" || type == "UltimateScore") return "积分";
    if (type == "God" || type == "CampaignExam" || type == "CampaignChildren") return "击杀神族";
    if (type == "PassTime") return "通关时间";
    if (type == "Power") return "战力";
    return type;
}

void RankModel::Ini(int Rank, const std::string& Nickname, const std::string& Type, double Value) {
    // Inactive texts are included so that hiding one does not shift the indices used below.
    const std::vector<Text*> T = gameObject().GetComponentsInChildren<Text>(/*includeInactive=*/true);
    if (T.size() < 3) {
        Log::Write("RankModel: a row needs three texts, " + gameObject().name + " has " + std::to_string(T.size()));
        return;
    }
    // Rank counts from 1 here: with the default sizes, place 1 sits at 906 and place 3 at 906 - 2
    // * 94 = 718.
    transform().localPosition = {0, FirstRowY - static_cast<float>(Rank - 1) * RowHeight, 0};
    T[0]->text = NumberText::Int(Rank);
    T[1]->text = Nickname;
    T[2]->text = ValueLabel(Type) + "\n" + NumberText::Fixed(Value, 0);
}

}  // namespace fw

namespace fw {

void RankModel::ShowVerified(const std::string& userId) {
    UserId = userId;
    if (GameObject* mark = Mark.Get()) mark->SetActive(true);
    if (GameObject* watch = Watch.Get()) watch->SetActive(true);
}

void RankModel::DoWatch() {
    // The id is empty until ShowVerified sets it, so a press on an unverified row does nothing.
    if (UserId.empty()) return;
    if (auto* panel = gameObject().GetComponentInParent<CreateRankModel>()) panel->WatchRow(UserId);
}

void RankModel::Describe(Fields<RankModel>& f) {
    f.Field("FirstRowY", &RankModel::FirstRowY)
        .Field("RowHeight", &RankModel::RowHeight)
        .Field("Mark", &RankModel::Mark)
        .Field("Watch", &RankModel::Watch)
        .Derived("UserId", &RankModel::UserId)
        .Method("DoWatch", &RankModel::DoWatch);
}

}  // namespace fw
