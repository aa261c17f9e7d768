/*
 * Fills a leaderboard panel by polling shared records instead of taking callbacks. GetRanking sets
 * the title and hands MR to the rank manager; Update then checks MR each frame until it reports
 * failure or completion, and on completion builds the rows, the short-board line and the player's
 * own standing. Replay downloads follow the same pattern through Watching. HasCreated, Requested
 * and Posted decide which of these steps may still run, so their order in GetRanking and Update
 * matters. Fixed texts come from constants here, replay and verdict texts from a data table.
 */
#include "online/CreateRankModel.h"

#include "online/RankManager.h"
#include "online/RankModel.h"
#include "foundation/SaveStore.h"
#include "platform/services/Services.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Widgets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

// Pairs a board's name with its panel title; the name must equal the panel's Type exactly, case
// included.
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

const char* const kReplayTexts = "Data/ReplayText";
constexpr int kVerdictFrames = 30;  // how often the verdict line is read again

// A text of the replay table by key (element Text) or by refusal code (element Refusal).
std::string ReplayText(const char* element, const std::string& key) {
    // The first match in table order wins. Text rows are matched by Key and Refusal rows by Code,
    // and a missing entry gives an empty string rather than an error.
    SaveDocument table = SaveStore::Current().OpenTable(kReplayTexts);
    for (const pugi::xml_node& node : table.Children("ReplayText"))
        if (std::string_view(node.name()) == element && ReadText(node, element == std::string_view("Text") ? "Key" : "Code") == key)
            return ReadText(node, "Value");
    return "";
}
std::string ReplayText(const std::string& key) { return ReplayText("Text", key); }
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
    // A board without a title in the table keeps whatever text the scene gave it.
    if (Text* t = T.Get(); t && !title.empty()) t->text = title;
    if (HasCreated || Requested) return;  // filled once per life of the panel
    // Returning before Requested is set lets a later press try again.
    RankManager* rm = RM.Get();
    if (!rm) {
        Log::Write("CreateRankModel: no \"RankManager\" in the scene");
        SetStatus(kNoManager);
        return;
    }
    Requested = true;
    SetStatus(kLoading);
    // A retry after a failed fetch passes 0, so the same value is not handed over twice.
    rm->PostAndFetch(Type, Posted ? 0 : Value, MR);
    Posted = true;
}

void CreateRankModel::Update() {
    // Must come before the HasCreated return below: replays are watched from rows, which exist
    // only once HasCreated is true. Dropping the record writes the outcome once, so it cannot
    // overwrite later status texts.
    if (Watching && Watching->Done) {
        SetStatus(ReplayText(!Watching->Ok ? "WatchFailed" : Watching->Opened ? "Opened" : "Saved"));
        Watching.reset();
    }
    // A verifier decides within seconds of the post: the line follows it while the panel shows.
    if (HasCreated && ++framesSinceVerdict_ >= kVerdictFrames) RefreshVerdict();
    if (HasCreated || !Requested || !MR) return;
    if (MR->Failed) {
        SetStatus(kFailed);
        Requested = false;  // a later press tries again
        return;
    }
    if (!MR->Complete) return;
    // Set before the rows are built, so a missing template is logged once and not again on every
    // frame.
    HasCreated = true;
    GameObject* list = List.Get() ? List.Get() : &gameObject();
    // Only the rows the board has: a young board ends in a line that says so, not in empty places.
    const int rows = std::clamp(MR->Count, 0, MyRank::kRows);
    for (int i = 0; i < rows; ++i) {
        GameObject* row = Modelpre ? Instantiate(Modelpre, list->transform()) : nullptr;
        RankModel* model = row ? row->GetComponent<RankModel>() : nullptr;
        if (!model) {
            Log::Write("CreateRankModel: the row template " + Modelpre.path + " is missing or has no RankModel");
            break;
        }
        const auto at = static_cast<std::size_t>(i);
        model->Ini(i + 1, MR->Nickname[at], Type, MR->Value[at]);
        if (MR->Verified[at]) model->ShowVerified(MR->UserId[at]);
    }
    if (GameObject* young = Young.Get(); young && rows < MyRank::kRows) {
        const RankModel place;  // the rows' layout
        // With 3 rows the line sits at FirstRowY minus 3 × RowHeight; an empty board puts it at
        // FirstRowY itself.
        young->transform().localPosition = {0, place.FirstRowY - static_cast<float>(rows) * place.RowHeight, 0};
        if (auto* text = young->GetComponent<Text>()) text->text = ReplayText("Young");
        young->SetActive(true);
    }
    RefreshVerdict();
    // MyPlace counts from 0, so a stored 0 is shown as 第1名; when it is unset the player is told
    // they are not on the board.
    if (!MR->SignedIn)
        SetStatus(ReplayText("NotSignedIn"));  // not "not on the board": the run was never posted
    else if (MR->MyPlace)
        SetStatus("我的排名:第" + NumberText::Int(*MR->MyPlace + 1) + "名  " + RankModel::ValueLabel(Type) + " " +
                  NumberText::Fixed(MR->MyValue, 0));
    else
        SetStatus(kNotOnBoard);
}

void CreateRankModel::RefreshVerdict() {
    framesSinceVerdict_ = 0;
    Text* line = Verdict.Get();
    if (!line) return;
    // No verdict blanks the line. Any status other than pending or admitted reads as refused,
    // followed by the reason for its code if the table has one.
    const auto verdict = Services::Cloud().LatestVerdict(Type);
    line->text = !verdict                        ? ""
                 : verdict->status == "pending"  ? ReplayText("Pending")
                 : verdict->status == "admitted" ? ReplayText("Admitted")
                                                 : ReplayText("Refused") + ReplayText("Refusal", verdict->code);
}

void CreateRankModel::WatchRow(const std::string& userId) {
    RankManager* rm = RM.Get();
    if (!rm) {
        SetStatus(ReplayText("WatchFailed"));
        return;
    }
    // A second press replaces the record, so only the latest download's outcome reaches the status
    // line.
    Watching = std::make_shared<RankManager::WatchState>();
    SetStatus(ReplayText("Downloading"));
    rm->WatchReplay(Type, userId, Watching);
}

void CreateRankModel::CloseShow() {
    // Hiding keeps the rows and flags, so reopening shows the same list without a new fetch.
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
        .Field("Young", &CreateRankModel::Young)
        .Field("Verdict", &CreateRankModel::Verdict)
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
