/*
 * Fills a panel from one BoxModel entry and keeps its countdown, bar and open button current.
 * Awake gathers the text and image widgets into lists, so it must run before Ini, which writes to
 * them by index. Ini copies the entry's slot, type and managers and sets holdsBox_ only for an
 * occupied slot; from then on Update takes the time left from the entry each frame. OpenBox passes
 * the slot number to BoxManager, while MyShowAd shares AS with the advertisement player and Update
 * polls its flag.
 */
#include "progression/BoxIntro.h"

#include "economy/InterstitialAdExample.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/BoxModel.h"

namespace fw {
namespace {
const char* const kKindPrefix = "在以下奖励中随机选择";
const char* const kKindSuffix = "项";
const char* const kDamageLabel = "攻击:";
const char* const kDefenseLabel = "防御:";
const char* const kHealthLabel = "生命:";
const char* const kImmuneLabel = "免疫几率:";
const char* const kDoubleRateLabel = "爆伤几率:";
const char* const kDoubleAmountLabel = "爆伤倍率:";
const char* const kRange = "~";
const char* const kPercentRange = "%~";
const char* const kPercent = "%";
const char* const kClock = ":";

constexpr float kPercentPerUnit = 100;
constexpr int kNameLine = 0;
constexpr int kPicture = 1;
// Each value is an index into StatText, so this order must match the order of the texts found
// under Stat.
enum StatLine { kKind, kDamage, kDefense, kHealth, kImmune, kDoubleRate, kDoubleAmount };

void SetLine(const std::vector<Ref<Text>>& texts, int line, const std::string& text) {
    if (line < static_cast<int>(texts.size()) && texts[line]) texts[line]->text = text;
}
std::string Range(float min, float max) {
    return NumberText::General(min) + kRange + NumberText::General(max);
}
// Scales fractions to percent: 0.25 and 0.5 read "25%~50%".
std::string PercentRange(float min, float max) {
    return NumberText::General(min * kPercentPerUnit) + kPercentRange +
           NumberText::General(max * kPercentPerUnit) + kPercent;
}
}  // namespace

// ---- Creation

void BoxIntro::Awake() {
    AS = std::make_shared<AdState>();
    ShowOpenButton(false);
    T.clear();
    StatText.clear();
    I.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    if (Stat)
        for (Text* t : Stat->GetComponentsInChildren<Text>()) StatText.emplace_back(t);
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);
}

// ---- Each frame

void BoxIntro::Update() {
    // Handled before the holdsBox_ test: Ini sets BM for an empty slot too, so an advertisement
    // watched from that panel still takes time off the other boxes.
    if (AS && AS->IsShow) {
        if (BM) BM->AddAds();
        AS->IsShow = false;
    }
    if (!holdsBox_) return;
    if (BModel) LeftTime = BModel->LeftTime;
    // Time left does not tell whether the box was already opened; without this latch the button
    // could come back on the frame after OpenBox.
    const bool opened = BM && BModel && BM->Opened(BModel->OBId);
    if (LeftTime <= TimeSpan{}) {
        if (Process) Process->text = ReadyText;
        CurLength = BoxModel::kBarLength;
        ShowOpenButton(!opened);
    } else {
        if (Process) Process->text = Countdown(LeftTime);
        CurLength = BoxModel::BarLength(LeftTime, BModel ? BModel->TotalOpenTime : TimeSpan{});
        ShowOpenButton(false);
    }
    ShowBar(ChangeTrans.Get(), CurLength);
}

// ---- Operations and button handlers

void BoxIntro::Ini(BoxModel* _BModel) {
    BModel = _BModel;
    // Cleared first, so both early exits below leave Update without a countdown and make OpenBox
    // refuse.
    holdsBox_ = false;
    if (!BModel) return;
    OB = BModel->OB;
    BM = BModel->BM;
    EM = BModel->EM;
    if (OB.Id == 0) {
        SetLine(T, kNameLine, EmptyName);
        return;
    }
    BB = BModel->BB;
    SetLine(T, kNameLine, BB.Name);
    if (kPicture < static_cast<int>(I.size()) && I[kPicture]) I[kPicture]->sprite = BB.Spr;
    SetLine(StatText, kKind, kKindPrefix + NumberText::Int(BB.Kind) + kKindSuffix);
    SetLine(StatText, kDamage, kDamageLabel + Range(BB.DamageMin, BB.DamageMax));
    SetLine(StatText, kDefense, kDefenseLabel + Range(BB.DefenseMin, BB.DefenseMax));
    SetLine(StatText, kHealth, kHealthLabel + Range(BB.HealthMin, BB.HealthMax));
    SetLine(StatText, kImmune, kImmuneLabel + PercentRange(BB.ImmuneRateMin, BB.ImmuneRateMax));
    SetLine(StatText, kDoubleRate, kDoubleRateLabel + PercentRange(BB.DoubleRateMin, BB.DoubleRateMax));
    SetLine(StatText, kDoubleAmount,
            kDoubleAmountLabel + PercentRange(BB.DoubleAmountMin, BB.DoubleAmountMax));
    holdsBox_ = true;
    // Run at once so the countdown, bar and button match the new box without waiting for the next
    // frame.
    Update();
}

void BoxIntro::MyShowAd() {
    InterstitialAdExample* player = gameObject().GetComponentInParent<InterstitialAdExample>();
    if (!player) {
        Log::Write("BoxIntro: no advertisement player above the panel");
        return;
    }
    player->ShowAd(AS);
}

void BoxIntro::OpenBox() {
    // DoOpenBox checks the slot but not the waiting time, so the interactable test is what keeps a
    // box shut until Update has found it ready.
    if (!holdsBox_ || !BM || !BModel || !B || !B->interactable) return;
    ShowOpenButton(false);
    // If this call is refused, the slot is not latched as opened and the next Update enables the
    // button again.
    BM->DoOpenBox(BModel->OBId);
}

void BoxIntro::DoClose() {
    Destroy(&gameObject());
}

void BoxIntro::ShowOpenButton(bool canOpen) {
    if (!B) return;
    B->interactable = canOpen;
    if (Image* face = B->GetComponent<Image>()) face->color = canOpen ? OpenColor : ShutColor;
}

std::string BoxIntro::Countdown(TimeSpan left) {
    return NumberText::Int(left.Hours()) + kClock + NumberText::Int(left.Minutes()) + kClock +
           NumberText::Int(left.Seconds());
}

// BM, EM and BModel are not listed because Ini supplies them from the entry.
void BoxIntro::Describe(Fields<BoxIntro>& f) {
    f.Field("Stat", &BoxIntro::Stat)
        .Field("Process", &BoxIntro::Process)
        .Field("B", &BoxIntro::B)
        .Field("ChangeTrans", &BoxIntro::ChangeTrans)
        .Field("CurLength", &BoxIntro::CurLength)
        .Field("EmptyName", &BoxIntro::EmptyName)
        .Field("ReadyText", &BoxIntro::ReadyText)
        .Field("OpenColor", &BoxIntro::OpenColor)
        .Field("ShutColor", &BoxIntro::ShutColor);
    f.Method("MyShowAd", &BoxIntro::MyShowAd)
        .Method("OpenBox", &BoxIntro::OpenBox)
        .Method("DoClose", &BoxIntro::DoClose);
}

}  // namespace fw
