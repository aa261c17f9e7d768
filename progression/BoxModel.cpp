/*
 * Draws one box slot as two text lines, a picture, a countdown and a bar. Awake collects the child
 * widgets, and Ini fills them for one of three states: locked, empty or holding a box. Only the
 * last sets holdsBox_, which lets Update do its work. Update copies the slot from BM again, so a
 * change in the stored slot shows without another Ini, and turns the time left into text and bar
 * length.
 */
#include "progression/BoxModel.h"

#include <algorithm>

#include "economy/VIPManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxIntro.h"
#include "progression/BoxManager.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
const char* const kDays = "天";
const char* const kHours = "时";
const char* const kMinutes = "分";
const char* const kSeconds = "秒";
const char* const kIntroTemplate = "Prefabs/BoxIntro";
const char* const kCanvasObject = "Canvas";

constexpr int kNameLine = 0;
constexpr int kIntroLine = 1;
constexpr int kPicture = 1;

// Writes nothing when the line is absent, so a template with fewer texts still works. The index is
// not checked from below: callers pass a constant of 0 or more.
void SetLine(const std::vector<Ref<Text>>& texts, int line, const std::string& text) {
    if (line < static_cast<int>(texts.size()) && texts[line]) texts[line]->text = text;
}
}  // namespace

// ---- Creation

void BoxModel::Awake() {
    if (GameObject* canvas = Find(kCanvasObject)) CanvasTransform = &canvas->transform();
    T.clear();
    I.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);
    B = gameObject().GetComponentInChildren<Button>();
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kIntroTemplate);
    AdTime = TimeSpan::FromMinutes(BoxManager::kAdMinutes);
}

// ---- Each frame

void BoxModel::Update() {
    if (!holdsBox_) return;
    // OBId is a field: the console or a scene may have moved it since Ini.
    if (BM) {
        if (!slotCheck_.Admits(OBId, 1, BM->TotalOB)) return;
        OB = BM->OB[OBId];
    }
    NowTime = Time::Now();
    // A negative advertisement count is treated as zero, so it cannot lengthen the wait.
    OpenTime = TotalOpenTime - TimeSpan::FromSeconds(AdTime.TotalSecondsInt() * std::max(OB.Ads, 0));
    LeftTime = BoxManager::LeftTime(OB.StartTime, NowTime, TotalOpenTime, OB.Ads);
    // The test is strict: at exactly zero the entry still shows 0时0分0秒 beside a full bar, and
    // ReadyText follows once the time is negative.
    if (LeftTime < TimeSpan{}) {
        if (Process) Process->text = ReadyText;
        CurLength = kBarLength;
    } else {
        if (Process) Process->text = Countdown(LeftTime);
        CurLength = BarLength(LeftTime, TotalOpenTime);
    }
    ShowBar(ChangeTrans.Get(), CurLength);
}

// ---- Operations and button handlers

void BoxModel::Ini(int _OBId, BoxManager* _BM, ExpManager* _EM) {
    OBId = _OBId;
    BM = _BM;
    EM = _EM;
    // Cleared before the checks, so an Ini that ends early for an invalid, locked or empty slot
    // leaves Update idle and no countdown overwrites what was set here.
    holdsBox_ = false;
    if (!BM || !BM->ValidSlot(OBId)) {
        Log::Write("BoxModel: no slot " + NumberText::Int(OBId) + " to show");
        return;
    }
    OB = BM->OB[OBId];
    BB = BM->TypeOf(OBId);

    if (!OB.Unlock) {
        SetLine(T, kNameLine, LockedText);
        return;
    }
    Image* picture = kPicture < static_cast<int>(I.size()) ? I[kPicture].Get() : nullptr;
    if (OB.Id == 0) {
        if (B) B->interactable = false;
        SetLine(T, kNameLine, EmptyName);
        SetLine(T, kIntroLine, EmptyIntro);
        if (picture) picture->sprite = BM->BB[0].Spr;
        CurLength = 0;
        ShowBar(ChangeTrans.Get(), CurLength);
        return;
    }
    SetLine(T, kNameLine, BB.Name);
    SetLine(T, kIntroLine, BoxText);
    if (picture) picture->sprite = BB.Spr;
    const int level = EM ? EM->Level : 0;
    const int vipLevel = BM->VIPM ? BM->VIPM->VIPLevel : 0;
    // Update counts down from this value, so it must be set before the call below. A missing EM or
    // VIPM counts as level 0.
    TotalOpenTime = BoxManager::TotalOpenTime(BB.OpenTime, level, vipLevel);
    holdsBox_ = true;
    Update();  // the first frame already shows the countdown
}

void BoxModel::OpenIntro() {
    if (!Modelpre || !CanvasTransform) {
        Log::Write(std::string("BoxModel: the detail panel ") + kIntroTemplate + " or the Canvas is missing");
        return;
    }
    GameObject* panel = Instantiate(Modelpre, *CanvasTransform);
    if (BoxIntro* intro = panel ? panel->GetComponent<BoxIntro>() : nullptr) intro->Ini(this);
}

// Maps the elapsed share to a length: 30 minutes left of 120 gives 0.75, so 750. The clamp covers
// a negative left, which would exceed the full length, and a left above total, which would fall
// below zero.
float BoxModel::BarLength(TimeSpan left, TimeSpan total) {
    if (total <= TimeSpan{}) return kBarLength;  // nothing to wait for: never divide by it
    const auto done = static_cast<float>(1.0 - left.TotalSeconds() / total.TotalSeconds());
    return std::clamp(done * kBarLength, 0.f, kBarLength);
}

std::string BoxModel::Countdown(TimeSpan left) {
    if (left.Days() >= 1)
        return NumberText::Int(left.Days()) + kDays + NumberText::Int(left.Hours()) + kHours +
               NumberText::Int(left.Minutes()) + kMinutes;
    return NumberText::Int(left.Hours()) + kHours + NumberText::Int(left.Minutes()) + kMinutes +
           NumberText::Int(left.Seconds()) + kSeconds;
}

void BoxModel::Describe(Fields<BoxModel>& f) {
    f.Field("Process", &BoxModel::Process)
        .Field("ChangeTrans", &BoxModel::ChangeTrans)
        .Field("Modelpre", &BoxModel::Modelpre)
        .Field("OBId", &BoxModel::OBId)
        .Field("CurLength", &BoxModel::CurLength)
        .Field("LockedText", &BoxModel::LockedText)
        .Field("EmptyName", &BoxModel::EmptyName)
        .Field("EmptyIntro", &BoxModel::EmptyIntro)
        .Field("BoxText", &BoxModel::BoxText)
        .Field("ReadyText", &BoxModel::ReadyText);
    f.Method("OpenIntro", &BoxModel::OpenIntro);
}

// ---- Helpers

void ShowBar(RectTransform* bar, float length) {
    if (!bar) return;
    bar->size = {length, BoxModel::kBarHeight};
    // The position is that of the bar's middle, so half the length is added to the track's left
    // edge at -500: a length of 400 is centred at -300 and spans -500 to -100.
    bar->SetAnchoredPosition({length * 0.5f - BoxModel::kBarLength * 0.5f, 0});
}

}  // namespace fw
