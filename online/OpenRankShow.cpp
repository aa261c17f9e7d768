/*
 * Takes the value to post at the first frame and, on a press, shows the leaderboard panel and
 * hands it the board name and value. The panel's CreateRankModel does the rest. A panel made here
 * is kept in RankShow, so later presses reuse it.
 */
#include "online/OpenRankShow.h"

#include "classic_run/Fail.h"
#include "classic_run/Succeed.h"
#include "online/CreateRankModel.h"
#include "online/RankManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Widgets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/GodWeaponManager.h"

namespace fw {

void OpenRankShow::Start() {
    // For these three boards a value found here replaces one set earlier. Any other Type, or a
    // source that is missing, leaves Value as it was.
    if (Type == "Score") {
        if (Fail* fail = gameObject().GetComponentInParent<Fail>(); fail && fail->GR) Value = fail->GR->Score;
    } else if (Type == "PassTime") {
        if (Succeed* ok = gameObject().GetComponentInParent<Succeed>(); ok && ok->GR) Value = ok->GR->Live;
    } else if (Type == "Power") {
        if (GodWeaponManager* gwm = SceneLookup<GodWeaponManager>("GodWeaponManager")) Value = gwm->Power();
    }
}

void OpenRankShow::SetUltimateScore(const std::string& digits) {
    // No board value becomes 0, which RankManager::PostAndFetch takes as nothing to post.
    Value = RankManager::UltimateScoreValue(digits).value_or(0);
}

void OpenRankShow::SwitchShow() {
    Log::Write("OpenRankShow: " + Type + " " + NumberText::General(Value));
    GameObject* panel = RankShow.Get();
    if (!panel) {
        // Over everything on the canvas, centred.
        GameObject* canvas = Find("Canvas");
        // Without a Canvas the panel goes under this button's own object.
        Transform& parent = canvas ? canvas->transform() : gameObject().transform();
        panel = RankShowpre ? Instantiate(RankShowpre, parent) : nullptr;
        if (!panel) {
            Log::Write("OpenRankShow: no leaderboard panel (" + RankShowpre.path + ")");
            return;
        }
        RankShow = panel;
    }
    panel->SetActive(true);
    CRM = panel->GetComponentInChildren<CreateRankModel>(/*includeInactive=*/true);
    if (!CRM) {
        Log::Write("OpenRankShow: the leaderboard panel has no CreateRankModel");
        return;
    }
    // Type and RankShow are set first because GetRanking is given only the value.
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
