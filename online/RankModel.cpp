#include "online/RankModel.h"

#include "platform/engine/GameObject.h"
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
    const std::vector<Text*> T = gameObject().GetComponentsInChildren<Text>(/*includeInactive=*/true);
    if (T.size() < 3) {
        Log::Write("RankModel: a row needs three texts, " + gameObject().name + " has " + std::to_string(T.size()));
        return;
    }
    T[0]->text = NumberText::Int(Rank);
    T[1]->text = Nickname;
    T[2]->text = ValueLabel(Type) + "\n" + NumberText::Fixed(Value, 0);
}

}  // namespace fw
