/*
 * Runs the battle of the god road from the first god to the result panel. Start gathers the
 * managers and sets up the weapon and god number 1; after that the pickups and blocks the walker
 * touches lower MyGod's or MyGW's health, and Update acts on it once a frame, bringing on the next
 * god or ending the run. EndGame stops the time, grants chances and experience and hands the
 * GodResult to the panel, while BackToStart leaves without either. Once GameStatus is false,
 * Update does nothing, touches have no effect and no god is current.
 */
#include "god_run/GodGameControl.h"

#include <algorithm>
#include <cmath>

#include "classic_run/TapMarker.h"
#include "foundation/FloatingText.h"
#include "foundation/SaveStore.h"
#include "god_run/GodFail.h"
#include "god_run/GodWeaponControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationManager.h"
#include "progression/ExpManager.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {
const char* const kFailTemplate = "Prefabs/GodFail";
const char* const kStartScene = "StartGameScene";
const char* const kTapCircleTemplate = "Prefabs/TapCircle";
const char* const kTextTemplate = "Prefabs/Text";
const char* const kWeaponHealthLabel = "生命:";
const char* const kDefeatedText = "讨伐成功\nExp+";

constexpr int kHeroType = 1, kFootPrintType = 2, kMapType = 3, kTapCircleType = 4;
constexpr float kFallHeight = -2;  // the walker's height at which it has fallen
constexpr float kBarHeight = 100;

constexpr float kGodNameFontSize = 220;
constexpr float kGodNameOffset = -500;
constexpr float kDefeatedFontSize = 180;
constexpr float kDefeatedOffset = -800;
constexpr double kDefeatedLife = 3;

// Chances by kills in the standard run: 0 to 2 give none, then bands, then one per kill past 7.
constexpr int kChanceBands[][2] = {{3, 1}, {6, 2}, {8, 3}};
// Ten kills still get the last band's 3 chances; from 11 on the formula takes over with 11 - 7 =
// 4, so the count does not drop where the two meet.
constexpr int kBandedUpTo = 10;
constexpr int kPerKillOffset = 7;

std::string Whole(float v) {
    return NumberText::Fixed(v, 0);
}

// Resizes the fill and moves its centre so that the left end stays in place: at half health it is
// half of kBarWidth wide and its centre sits a quarter of kBarWidth left of the middle. A maximum
// of 0 gives an empty bar.
void PlaceBar(RectTransform* bar, float health, float maxHealth) {
    if (!bar) return;
    float w = maxHealth > 0 ? health / maxHealth * GodGameControl::kBarWidth : 0;
    // std::clamp lets NaN through, since its comparisons all fail, so NaN is turned into 0 first;
    // health above the maximum stops at the full width.
    w = std::clamp(std::isnan(w) ? 0.f : w, 0.f, GodGameControl::kBarWidth);
    bar->SetAnchoredPosition({w * 0.5f - GodGameControl::kBarWidth * 0.5f, 0});
    bar->size = {w, kBarHeight};
}
}  // namespace

// ---- First frame

void GodGameControl::Start() {
    // A set GR is the sign that the run has started: pickups, blocks and the autoplay test it
    // before they use the result.
    GR = std::make_shared<GodResult>();
    GodId = 1;
    if (!Failpre) Failpre = Resources::LoadTemplate(kFailTemplate);
    if (!TapCircle) TapCircle = Resources::LoadTemplate(kTapCircleTemplate);
    if (!Textpre) Textpre = Resources::LoadTemplate(kTextTemplate);

    if (!Player) Player = FindWithTag("Player");  // the fall is only seen through the walker
    DM = SceneLookup<DecorationManager>("DecorationManager");
    EM = SceneLookup<ExpManager>("ExpManager");
    GWM = SceneLookup<GodWeaponManager>("GodWeaponManager");
    GWBM = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager");
    GWC = GetComponent<GodWeaponControl>();

    // The basic values must be in place first, as ApplyDecorations adds to them.
    MoveSpeed = BasicMoveSpeed;
    ExpRate = BasicExpRate;
    ApplyDecorations();
    GameStatus = true;
    if (GWM) {
        MyGW = GWM->GW;
        MyGW.Health = MyGW.MaxHealth;
        GR->Campaign = GWM->Campaign;
    }
    if (GodTotal() == 0) {
        // Without a god there is nothing to fight, and a stand-in god's kill would grant rewards.
        Log::Write(std::string("GodGameControl: ") +
                   (GWM ? "the god list " + GWM->GodDocument() + " holds no god"
                        : "no GodWeaponManager in the scene") +
                   "; the run ends at once with no kill");
        MoveSpeed = 0;
        EndGame();
        return;
    }
    // Gods are numbered from 1. GWM needs no check here, because GodTotal() is 0 without it.
    MyGod = GWM->G[1];
    ShowGod();
    ShowDisplay();
}

// ---- Each frame

void GodGameControl::Update() {
    if (!GameStatus) return;

    // The god is settled before the walker and the weapon: if both sides fall in one frame, the
    // kill counts, and the last god's defeat ends the run as a win.
    if (MyGod.Health <= 0) {
        DefeatGod();
        if (!GameStatus) return;
    }
    const bool fell = Player && Player->transform().Position().y <= kFallHeight;
    if (fell || MyGW.Health <= 0) {
        // A fall can come with health left; zeroing it makes EndGame's last display show an empty
        // weapon bar.
        MyGW.Health = 0;
        SoundEffects::Play(fell ? "Fall" : "Lose");
        EndGame();
        return;
    }
    // Scaled time, so a pause adds nothing. The per-second figures on the result panel divide by
    // this.
    GR->LiveTime += Time::DeltaTime();
    ShowDisplay();
}

// ---- Operations

void GodGameControl::EndGame() {
    // Chances and experience are granted once per run. BackToStart sets the same flag, so a run
    // that was left cannot be granted later.
    if (ended_) return;
    ended_ = true;
    Time::SetTimeScale(0);
    GameStatus = false;
    for (const Ref<GameObject>& text : runTexts_) Destroy(text.Get());
    runTexts_.clear();
    ShowDisplay();

    // The chances and the experience of the run are one change: a crash between their saves
    // never grants one without the other.
    SaveStore::Transaction change(SaveStore::Current());
    const int chances = ChancesFor(GR->Kill, !GR->Campaign.empty());
    if (GWBM)
        GWBM->AlterChances(chances);
    else
        Log::Write("GodGameControl: no GodWeaponBagManager; the lottery chances are not granted");
    // Set before the panel is made, because Ini reads AC from the same GodResult.
    GR->AC = chances;

    GameObject* panel = Instantiate(Failpre, transform());
    if (GodFail* fail = panel ? panel->GetComponentInChildren<GodFail>() : nullptr)
        fail->Ini(GR);
    else
        Log::Write("GodGameControl: the result panel " + Failpre.path + " is missing");

    if (EM)
        EM->AddExp(GR->Exp);
    else
        Log::Write("GodGameControl: no ExpManager; the experience is not granted");
    if (!change.Commit()) Log::Write("GodGameControl: the run's chances and experience could not be saved");
}

void GodGameControl::StopGame() {
    // After the end the result panel is the way on; a pause panel's resume would restart time.
    if (!GameStatus) return;
    Time::SetTimeScale(0);
    if (StopPic) Instantiate(StopPic, transform());
}

void GodGameControl::BackToStart() {
    // Like the classic run: leaving mid-run grants nothing; the gods defeated stay marked.
    ended_ = true;
    GameStatus = false;
    SceneManager::LoadSceneAsync(kStartScene);
}

void GodGameControl::MyTap() {
    ShowTapMarker(TapCircle, transform(), TapSprite);
}

// Points at the run's own MyGod, so damage does not reach the manager's list. The same address
// holds the next god after a kill, so ask again for each strike rather than keep it. Null outside
// a run.
God* GodGameControl::CurrentGod() {
    if (!GameStatus || GodId < 1 || GodId > GodTotal()) return nullptr;
    return &MyGod;
}

int GodGameControl::GodTotal() const {
    // Slot 0 of the list is not used, so kGods - 1 is the highest number a god can have, whatever
    // total the manager gives.
    return GWM ? std::min(GWM->GodTotal, GodWeaponManager::kGods - 1) : 0;
}

void GodGameControl::KeepText(Text* label) {
    if (!label) return;
    if (!GameStatus) {
        Destroy(&label->gameObject());  // something touched in the frame the run ended
        return;
    }
    // Texts whose life is over leave empty references; dropping them here keeps the list from
    // growing through a long run.
    std::erase_if(runTexts_, [](const Ref<GameObject>& text) { return !text; });
    runTexts_.emplace_back(&label->gameObject());
}

void GodGameControl::ShowText(const std::string& text, float fontSize, Color color, float offsetY,
                              double lifeSeconds) {
    KeepText(ShowFloatingText(Textpre, transform(), text, fontSize, color, offsetY, lifeSeconds));
}

// A campaign gives one chance per kill. In the standard run 5 kills give 1 chance, 8 kills give 3
// and 12 kills give 12 - 7 = 5.
int GodGameControl::ChancesFor(int kills, bool campaign) {
    if (kills <= 0) return 0;
    if (campaign) return kills;
    if (kills > kBandedUpTo) return kills - kPerKillOffset;
    int chances = 0;
    for (const auto& band : kChanceBands)
        if (kills >= band[0]) chances = band[1];
    return chances;
}

// ---- Helpers

void GodGameControl::ApplyDecorations() {
    if (!DM) return;
    HeroId = DM->Choose[kHeroType];
    FootPrintId = DM->Choose[kFootPrintType];
    MapId = DM->Choose[kMapType];
    const int types = std::min(DM->TypeTotal, kDecorations - 1);
    for (int i = 1; i <= types; ++i) {
        const Decoration* d = DM->Chosen(i);
        if (!d) continue;
        MyD[i] = *d;
        MoveSpeed += d->MoveSpeed;  // no other decoration rate acts in this run
        ExpRate += d->ExpRate;
    }
    TapSprite = TapCircleSprite(MyD[kTapCircleType], "GodGameControl");
}

void GodGameControl::DefeatGod() {
    SoundEffects::Play("Stage");
    ShowText(MyGod.Name, kGodNameFontSize, Color::Highlight(), kGodNameOffset, kDefeatedLife);
    ShowText(kDefeatedText + NumberText::General(MyGod.Exp), kDefeatedFontSize, Color::White(),
             kDefeatedOffset, kDefeatedLife);
    // Everything that uses GodId for the defeated god has to come before the increment: the name's
    // slot, which the panel reads back from 1, and the manager's kill mark.
    GR->GodName[static_cast<size_t>(GodId)] = MyGod.Name;
    GR->Kill += 1;
    GR->Exp += MyGod.Exp;
    GWM->RenewKillGod(GodId);
    GodId += 1;
    if (GodId > GodTotal()) {
        SoundEffects::Play("Win");
        EndGame();
        return;
    }
    MyGod = GWM->G[static_cast<size_t>(GodId)];  // at full health: overkill is not carried over
    ShowGod();
}

void GodGameControl::ShowGod() {
    if (GodImage) GodImage->sprite = MyGod.Spr;
    if (T0) T0->text = MyGod.Name;
}

void GodGameControl::ShowDisplay() {
    // Past the last god no god is left to show: the bar is empty and says the list is cleared,
    // rather than the health of one already defeated.
    const bool cleared = GR && GR->Kill > 0 && GodId > GodTotal();
    // Kill > 0 in the test above keeps an empty list, where GodId 1 is already past a total of 0,
    // from reading as cleared. Overkill leaves health below 0, and max shows it as 0.
    const float godHealth = cleared ? 0.f : std::max(0.f, MyGod.Health);
    if (T1) T1->text = cleared ? ClearedText : Whole(godHealth) + "/" + Whole(MyGod.MaxHealth);
    PlaceBar(ChangeTrans0.Get(), godHealth, MyGod.MaxHealth);
    const float weaponHealth = std::max(0.f, MyGW.Health);
    if (T2) T2->text = kWeaponHealthLabel + Whole(weaponHealth) + "/" + Whole(MyGW.MaxHealth);
    PlaceBar(ChangeTrans1.Get(), weaponHealth, MyGW.MaxHealth);
}

// GodHealth and WeaponHealth write to the live battle, and the next Update acts on them: a
// GodHealth of 0 counts as a kill. GodName and Kills can be read but refuse to be set.
void GodGameControl::Describe(Fields<GodGameControl>& f) {
    f.Field("GodImage", &GodGameControl::GodImage)
        .Field("T0", &GodGameControl::T0)
        .Field("T1", &GodGameControl::T1)
        .Field("T2", &GodGameControl::T2)
        .Field("ChangeTrans0", &GodGameControl::ChangeTrans0)
        .Field("ChangeTrans1", &GodGameControl::ChangeTrans1)
        .Field("Player", &GodGameControl::Player)
        .Field("StopPic", &GodGameControl::StopPic)
        .Field("BasicMoveSpeed", &GodGameControl::BasicMoveSpeed)
        .Field("BasicExpRate", &GodGameControl::BasicExpRate)
        .Field("ExpRate", &GodGameControl::ExpRate)
        .Field("HeroId", &GodGameControl::HeroId)
        .Field("FootPrintId", &GodGameControl::FootPrintId)
        .Field("MapId", &GodGameControl::MapId)
        .Field("MoveSpeed", &GodGameControl::MoveSpeed)
        .Field("TapCircle", &GodGameControl::TapCircle)
        .Field("Textpre", &GodGameControl::Textpre)
        .Field("Failpre", &GodGameControl::Failpre)
        .Field("ClearedText", &GodGameControl::ClearedText)
        .Derived("GodId", &GodGameControl::GodId)
        .Derived("GameStatus", &GodGameControl::GameStatus)
        .Custom(
            "GodHealth",
            [](GodGameControl& c, std::string_view v) { c.MyGod.Health = NumberText::ParseFloat(v); },
            [](const GodGameControl& c) { return NumberText::General(c.MyGod.Health); })
        .Custom(
            "WeaponHealth",
            [](GodGameControl& c, std::string_view v) { c.MyGW.Health = NumberText::ParseFloat(v); },
            [](const GodGameControl& c) { return NumberText::General(c.MyGW.Health); })
        .Custom(
            "GodName", [](GodGameControl&, std::string_view) { throw FieldError("GodName follows GodId"); },
            [](const GodGameControl& c) { return c.MyGod.Name; })
        .Custom(
            "Kills",
            [](GodGameControl&, std::string_view) { throw FieldError("Kills is counted by the run"); },
            [](const GodGameControl& c) { return c.GR ? NumberText::Int(c.GR->Kill) : std::string("0"); })
        .Method("StopGame", &GodGameControl::StopGame)
        .Method("BackToStart", &GodGameControl::BackToStart)
        .Method("MyTap", &GodGameControl::MyTap);
}

}  // namespace fw
