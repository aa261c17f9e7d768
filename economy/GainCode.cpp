#include "economy/GainCode.h"

#include <cmath>
#include <cstring>

#include "economy/FortuneManager.h"
#include "economy/ResultControl.h"
#include "economy/RewardManager.h"
#include "foundation/ListBound.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/DecorationManager.h"
#include "progression/GodWeaponBagManager.h"

namespace fw {
namespace {
const char* const kDocument = "CodeData";
const char* const kRoot = "CodeData";
const char* const kCodeElement = "Code";
const char* const kResultTemplate = "Prefabs/Result";
const char* const kCanvasObject = "Canvas";
const char* const kNotUsed = "0";
const char* const kUsedText = "1";
const char* const kBoxKind = "5";
const char* const kLottery = "Lottery";
const char* const kFortune = "Fortune";
constexpr int kFillEverySlotBox = 6;  // the box kind a code puts into every free slot
const std::string kLogPrefix = "CodeData.xml: ";

const char* const kCannotSave = "存档无法写入，请稍后再试";

// The code's kind as the reward dispatch names it, with its two values.
struct Dispatch {
    std::string type;
    float value1 = 0, value2 = 0;
};
// Kinds "1" to "4" turn into a decoration with the digit as first value: type "3" with value 12
// gives {"Decoration", 3, 12}. The other kinds carry the code's value first and 0 second. An empty
// type marks an unknown kind, which Refusal answers before the reward manager is asked.
Dispatch DispatchOf(const std::string& type, float value) {
    if (type.size() == 1 && type[0] >= '1' && type[0] <= '4')
        return {"Decoration", static_cast<float>(type[0] - '0'), value};
    if (type == kBoxKind) return {"Box", value, 0};
    if (type == kLottery || type == kFortune) return {type, value, 0};
    return {"", 0, 0};
}
}  // namespace

// ---- First frame

void GainCode::Start() {
    if (GameObject* canvas = Find(kCanvasObject); canvas && !CanvasTransform) CanvasTransform = &canvas->transform();
    if (!DM) DM = SceneLookup<DecorationManager>("DecorationManager");
    if (!BM) BM = SceneLookup<BoxManager>("BoxManager");
    if (!GWBM) GWBM = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager");
    if (!FM) FM = SceneLookup<FortuneManager>("FortuneManager");
    if (!RM) RM = SceneLookup<RewardManager>("RewardManager");
    if (!Resultpre) Resultpre = Resources::LoadTemplate(kResultTemplate);
    Load();
}

// ---- Button actions

void GainCode::CheckCode() {
    if (!loaded_) Start();  // confirmed in the frame the panel opened
    const std::string typed = T ? T->text : std::string();
    ResultControl* popup = ShowResult();
    if (!popup) Log::Write(std::string("GainCode: no pop-up ") + kResultTemplate + " under " + kCanvasObject);

    int id = 0;
    for (int i = 1; i <= TotalCode && id == 0; ++i)
        if (Code[i] == typed) id = i;

    if (id == 0) {
        if (popup) popup->Wrong();
    } else if (CodeUsed[id]) {
        if (popup) popup->Used();
    } else if (const RewardRefusal refusal = Refusal(id); refusal != RewardRefusal::None) {
        const std::string why = RefusalText(refusal);
        Log::Write(kLogPrefix + "code " + NumberText::Int(id) + " not redeemed now: " + why);
        if (popup) popup->Refused(why, Later(refusal));
    } else if (!Redeem(id)) {
        if (popup) popup->Refused(kCannotSave, true);
    } else if (popup) {
        popup->Gain(RewardType[id], RewardValue[id], this);
    }
    // With a place under the field the panel stays, typed text and all, so a mistyped code is
    // mended rather than typed again; otherwise every attempt closes it.
    if (!ResultParent) Destroy(&gameObject());
}

// ---- Helpers

ResultControl* GainCode::ShowResult() {
    Transform* parent = ResultParent ? ResultParent.Get() : CanvasTransform.Get();
    if (!Resultpre || !parent) return nullptr;
    // One answer at a time under the field: the previous one goes.
    if (ResultParent)
        for (ResultControl* old : ResultParent->gameObject().GetComponentsInChildren<ResultControl>())
            Destroy(&old->gameObject());
    GameObject* made = Instantiate(Resultpre, *parent);
    return made ? made->GetComponent<ResultControl>() : nullptr;
}

void GainCode::Load() {
    loaded_ = true;
    Code.fill({});
    RewardType.fill({});
    CodeUsed.fill(false);
    RewardValue.fill(0);
    elements_.fill({});
    TotalCode = 0;
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kDocument);
    xml.reload = [this] { Load(); };
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kRoot);
    if (parsed && !xml.readable && store.Refuse(xml, kRoot, "no root element")) return Load();
    ListBound codes(xml.path, "codes", kCapacity - 1);
    for (const pugi::xml_node& node : xmlNodeList) {
        if (std::strcmp(node.name(), kCodeElement) != 0) continue;
        if (!codes.Admit()) break;
        const int id = ++TotalCode;
        elements_[id] = node;
        CodeUsed[id] = ReadText(node, "Used") != kNotUsed;
        Code[id] = ReadText(node, "Content");
        RewardType[id] = ReadText(node, "Type");
        // A value that does not read stays NaN: the code answers with a refusal, never a grant.
        RewardValue[id] = NumberText::TryParseFloat(ReadText(node, "Value")).value_or(std::nanf(""));
        if (!std::isfinite(RewardValue[id]))
            Log::Write(kLogPrefix + "code " + NumberText::Int(id) + ": Value \"" + ReadText(node, "Value") +
                       "\" is not a finite number");
    }
}

RewardRefusal GainCode::Refusal(int id) {
    const Dispatch d = DispatchOf(RewardType[id], RewardValue[id]);
    if (d.type.empty()) return RewardRefusal::UnknownKind;
    if (!RM) return RewardRefusal::NoManager;
    std::string why;
    const RewardRefusal refusal = RM->CanReward(d.type, d.value1, d.value2, &why);
    if (refusal != RewardRefusal::None) Log::Write(kLogPrefix + "code " + NumberText::Int(id) + ": " + why);
    return refusal;
}

// A decoration owned stays owned and a code's kind and value never change: only a full box
// bar, a missing manager or a disk that refused can let the same code work later.
bool GainCode::Later(RewardRefusal refusal) {
    return refusal == RewardRefusal::NoFreeSlot || refusal == RewardRefusal::NoManager ||
           refusal == RewardRefusal::CannotSave;
}

bool GainCode::Grant(int id) {
    const Dispatch d = DispatchOf(RewardType[id], RewardValue[id]);
    if (!RM || !RM->Reward(d.type, d.value1, d.value2)) return false;
    // Every free slot gets a box of this kind; the slots bound the loop.
    int kind = 0;
    // For box kind 6 the reward above has already been granted, and this loop asks for further
    // boxes until GainOpenBox returns false. With TotalOB = 4 it makes at most 4 calls. Its
    // outcome does not alter the result: returning false now would make CheckCode set the code
    // back to unused although something was granted.
    if (RewardType[id] == kBoxKind && RewardInt(RewardValue[id], kind) && kind == kFillEverySlotBox && BM)
        for (int i = 0; i < BM->TotalOB && BM->GainOpenBox(kind); ++i) {
        }
    return true;
}

// The reward and the code's mark are one change: a crash between their saves can neither
// lose what the code gives nor let it give twice.
bool GainCode::Redeem(int id) {
    SaveStore::Transaction change(SaveStore::Current());
    if (!Grant(id)) return false;
    WriteText(elements_[id], "Used", kUsedText);
    if (!SaveStore::Current().Save(xml) || !change.Commit()) return false;
    CodeUsed[id] = true;
    return true;
}

void GainCode::Describe(Fields<GainCode>& f) {
    f.Derived("TotalCode", &GainCode::TotalCode)
        .Field("Resultpre", &GainCode::Resultpre)
        .Field("T", &GainCode::T)
        .Field("ResultParent", &GainCode::ResultParent)
        .Field("DM", &GainCode::DM)
        .Field("BM", &GainCode::BM)
        .Field("GWBM", &GainCode::GWBM)
        .Field("FM", &GainCode::FM)
        .Field("RM", &GainCode::RM)
        .Method("CheckCode", &GainCode::CheckCode);
}

}  // namespace fw
