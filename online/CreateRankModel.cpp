#include "online/CreateRankModel.h"

#include "online/RankManager.h"
#include "online/RankModel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Widgets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

struct BoardTitle {
    const char* type;
    const char* title;
};

constexpr BoardTitle kTitles[] = {
    {"Score", "未通关中的最高得分"},       {"PassTime", "最快通关时间"},
    {"God", "屠神之战最高击杀"},           {"CampaignExam", "*万恶的考试*最高击杀"},
    {"CampaignChildren", "*酷玩儿童节*最高击杀"}, {"UltimateScore", "*无尽远征*最高积分"},
    {"Power", "神器最高战力"},
};

const char* const kLoading = "正在获取排行榜…";
const char* const kFailed = "排行榜暂时无法获取，请稍后再试";
const char* const kNoManager = "排行榜服务不可用";
const char* const kNotOnBoard = "你还没有上榜";

}  // namespace

std::string CreateRankModel::Title(const std::string& type) {
    for (const BoardTitle& t : kTitles)
        if (type == t.type) return t.title;
    return "";
}

void CreateRankModel::Awake() {
    if (!RM) RM = SceneLookup<RankManager>("RankManager");
}

void CreateRankModel::GetRanking(double Value) {
    const std::string title = Title(Type);
    if (Text* t = T.Get(); t && !title.empty()) t->text = title;
    if (HasCreated || Requested) return;  // filled once per life of the panel
    RankManager* rm = RM.Get();
    if (!rm) {
        Log::Write("CreateRankModel: no \"RankManager\" in the scene");
        SetStatus(kNoManager);
        return;
    }
    Requested = true;
    SetStatus(kLoading);
    rm->PostAndFetch(Type, Posted ? 0 : Value, MR);
    Posted = true;
}

void CreateRankModel::Update() {
    if (HasCreated || !Requested || !MR) return;
    if (MR->Failed) {
        SetStatus(kFailed);
        Requested = false;  // a later press tries again
        return;
    }
    if (!MR->Complete) return;
    HasCreated = true;
    GameObject* list = List.Get() ? List.Get() : &gameObject();
    for (int i = 0; i < MyRank::kRows; ++i) {
        GameObject* row = Modelpre ? Instantiate(Modelpre, list->transform()) : nullptr;
        RankModel* model = row ? row->GetComponent<RankModel>() : nullptr;
        if (!model) {
            Log::Write("CreateRankModel: the row template " + Modelpre.path + " is missing or has no RankModel");
            break;
        }
        model->Ini(i + 1, MR->Nickname[static_cast<std::size_t>(i)], Type, MR->Value[static_cast<std::size_t>(i)]);
    }
    if (MR->MyPlace)
        SetStatus("我的排名:第" + NumberText::Int(*MR->MyPlace + 1) + "名  " + RankModel::ValueLabel(Type) + " " +
                  NumberText::Fixed(MR->MyValue, 0));
    else
        SetStatus(kNotOnBoard);
}

void CreateRankModel::CloseShow() {
    if (GameObject* panel = RankShow.Get()) panel->SetActive(false);
    else gameObject().SetActive(false);
}

void CreateRankModel::SetStatus(const std::string& text) {
    if (Text* s = Status.Get()) s->text = text;
}

void CreateRankModel::Describe(Fields<CreateRankModel>& f) {
    f.Field("Type", &CreateRankModel::Type)
        .Field("Modelpre", &CreateRankModel::Modelpre)
        .Field("RM", &CreateRankModel::RM)
        .Field("RankShow", &CreateRankModel::RankShow)
        .Derived("HasCreated", &CreateRankModel::HasCreated)
        .Derived("Requested", &CreateRankModel::Requested)
        .Derived("Posted", &CreateRankModel::Posted)
        .Field("T", &CreateRankModel::T)
        .Field("Status", &CreateRankModel::Status)
        .Field("List", &CreateRankModel::List)
        .Custom(
            "Rows", [](CreateRankModel&, std::string_view) { throw FieldError("Rows is what the board filled and cannot be set"); },
            [](const CreateRankModel& c) { return NumberText::Int(c.MR ? c.MR->Count : 0); })
        .Method("CloseShow", &CreateRankModel::CloseShow);
}

}  // namespace fw
