#include "online/OpenRankShow.h"

#include "classic_run/Fail.h"
#include "classic_run/Succeed.h"
#include "endless_run/UltimateGameControl.h"
#include "god_run/GodFail.h"
#include "online/CreateRankModel.h"
#include "online/RankManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/GodWeaponManager.h"

namespace fw {

void OpenRankShow::Start() {
    if (!took_) TakeRunValue();
}

void OpenRankShow::TakeRunValue() {
    took_ = true;
    if (Type == "Score") {
        if (Fail* fail = gameObject().GetComponentInParent<Fail>(); fail && fail->GR) Value = fail->GR->Score;
    } else if (Type == "PassTime") {
        if (Succeed* ok = gameObject().GetComponentInParent<Succeed>(); ok && ok->GR) Value = ok->GR->Live;
    } else if (IsGodBoard(Type)) {
        // One result template serves every campaign, so the run decides the board.
        if (GodFail* fail = gameObject().GetComponentInParent<GodFail>(); fail && fail->GR) {
            Type = GodBoard(fail->GR->Campaign);
            Value = fail->GR->Kill;
        }
    } else if (Type == "UltimateScore") {
        if (UltimateGameControl* gc = SceneLookup<UltimateGameControl>("Canvas")) SetUltimateScore(gc->Score.Value);
    } else if (Type == "Power") {
        if (GodWeaponManager* gwm = SceneLookup<GodWeaponManager>("GodWeaponManager")) Value = gwm->Power();
    }
}

void OpenRankShow::OnDestroy() {
    // The endless run's end panel goes at every restart; its board must not stay behind hidden.
    if (madePanel_) Destroy(RankShow.Get());
}

std::string OpenRankShow::GodBoard(const std::string& campaign) {
    return campaign.empty() ? "God" : "Campaign" + campaign;
}

bool OpenRankShow::IsGodBoard(const std::string& type) {
    return type == "God" || type.rfind("Campaign", 0) == 0;
}

void OpenRankShow::SetUltimateScore(const std::string& digits) {
    // No board value becomes 0, which RankManager::PostAndFetch takes as nothing to post.
    Value = RankManager::UltimateScoreValue(digits).value_or(0);
}

void OpenRankShow::SwitchShow() {
    // A tap in the first frame the screen shows comes before the button's own first frame: the
    // run's value is taken now, or 0 would be posted (that is, nothing).
    if (!took_) TakeRunValue();
    Log::Write("OpenRankShow: " + Type + " " + NumberText::General(Value));
    GameObject* panel = RankShow.Get();
    if (!panel) {
        // Over everything on the canvas, centred.
        GameObject* canvas = Find("Canvas");
        Transform& parent = canvas ? canvas->transform() : gameObject().transform();
        panel = RankShowpre ? Instantiate(RankShowpre, parent) : nullptr;
        if (!panel) {
            Log::Write("OpenRankShow: no leaderboard panel (" + RankShowpre.path + ")");
            return;
        }
        RankShow = panel;
        madePanel_ = true;
    }
    panel->SetActive(true);
    CRM = panel->GetComponentInChildren<CreateRankModel>(/*includeInactive=*/true);
    if (!CRM) {
        Log::Write("OpenRankShow: the leaderboard panel has no CreateRankModel");
        return;
    }
    CRM->Type = Type;
    CRM->RankShow = panel;
    CRM->GetRanking(Value);
}

void OpenRankShow::Describe(Fields<OpenRankShow>& f) {
    f.Field("RankShow", &OpenRankShow::RankShow)
        .Field("RankShowpre", &OpenRankShow::RankShowpre)
        .Field("Value", &OpenRankShow::Value)
        .Field("Type", &OpenRankShow::Type)
        .Field("CRM", &OpenRankShow::CRM)
        .Method("SwitchShow", &OpenRankShow::SwitchShow);
}

}  // namespace fw
