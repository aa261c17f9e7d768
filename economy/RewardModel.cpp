#include "economy/RewardModel.h"

#include <cmath>
#include <cstring>

#include "economy/DailyReward.h"
#include "economy/InterstitialAdExample.h"
#include "economy/RewardManager.h"
#include "economy/VIPManager.h"
#include "foundation/SaveStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kTable = "Data/GiftTable";
const char* const kTableRoot = "GiftTable";
const char* const kClaimedWords = "Claimed";  // the words of the claimed line, beside the rows
const char* const kReady = "可以领取了~";
const char* const kCooling = "冷却时间剩余:\n";
const char* const kClaimed = "领取成功~";
const char* const kWatching = "广告播放中…";
const char* const kNoAds = "暂时无法播放广告";
const char* const kCannotSave = "存档无法写入，请稍后再试";
const char* const kAdsSuffix = "倍奖励";
const char* const kNoDouble = "无法加倍";
constexpr std::size_t kNameText = 0, kContentText = 1, kStatusText = 2;
constexpr std::size_t kClaimButton = 0, kAdsButton = 1;
constexpr std::size_t kBadgeImage = 1;

std::string Countdown(TimeSpan left) {
    if (left.Days() >= 1)
        return NumberText::Int(left.Days()) + "天" + NumberText::Int(left.Hours()) + "时" +
               NumberText::Int(left.Minutes()) + "分";
    return NumberText::Int(left.Hours()) + "时" + NumberText::Int(left.Minutes()) + "分" +
           NumberText::Int(left.Seconds()) + "秒";
}

// A cooldown as a player says it: whole days, else whole hours, else minutes.
std::string CooldownWords(TimeSpan cooldown, const pugi::xml_node& words) {
    const std::int64_t seconds = cooldown.TotalSecondsInt();
    if (seconds >= 86400 && seconds % 86400 == 0) return NumberText::Int(seconds / 86400) + words.attribute("Days").value();
    if (seconds >= 3600 && seconds % 3600 == 0) return NumberText::Int(seconds / 3600) + words.attribute("Hours").value();
    return NumberText::Int((seconds + 59) / 60) + words.attribute("Minutes").value();
}
}  // namespace

// ---- First frame

void RewardModel::Start() {
    if (!VIPM) VIPM = SceneLookup<VIPManager>("VIPManager");
    if (!RM) RM = SceneLookup<RewardManager>("RewardManager");
    if (!DR) DR = SceneLookup<DailyReward>("DailyReward");
    if (!IAE) IAE = gameObject().GetComponentInParent<InterstitialAdExample>();
    T.clear();
    I.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);
    // Buttons already in the list are kept, while texts and images are always collected anew. The
    // k...Text, k...Button and k...Image constants index these lists, so the order of the card's
    // children matters.
    if (B.empty())
        for (Button* b : gameObject().GetComponentsInChildren<Button>()) B.emplace_back(b);
    // Cleared before Ini, which returns early when the gift has no row and would otherwise leave
    // an old multiplier in place.
    CanAds = 0;
    // The advertisement player keeps only a weak reference to this state. Once the card lets go of
    // it, a finished advertisement finds no request and raises no flag.
    AS = std::make_shared<AdState>();
    Ini();
}

// ---- Each frame

void RewardModel::Update() {
    if (!TT) return;
    const bool claimOn = B.size() > kClaimButton && B[kClaimButton] && B[kClaimButton]->interactable;
    if (!claimOn && !GetThisTime && !Pending && DR) {
        const TimeSpan left = DR->Remaining(RewardId, OpenTime);
        if (left <= TimeSpan{}) {
            SetButtons(true, CanAds != 0);
            Status(kReady, true);
        } else {
            Status(kCooling + Countdown(left), false);
        }
    }
    if (AS && AS->IsShow) {
        AS->IsShow = false;
        Pending = false;
        // The multiplied gift instead of the plain one, never both.
        if (!GetThisTime) Claim(CanAds * static_cast<float>(RewardValue), AdsContent);
    }
}

// ---- Button actions

void RewardModel::Get() {
    if (GetThisTime || Pending) return;  // claimed already, or its advertisement is playing
    if (!Ready()) return;                // a press from the console or a stale frame
    Claim(static_cast<float>(RewardValue), Content);
}

void RewardModel::AdsGet() {
    if (GetThisTime || Pending || CanAds == 0 || !Ready()) return;
    // Leaving before Pending is set keeps the plain claim usable when there is no advertisement
    // player.
    if (!IAE || !AS) {
        Log::Write("RewardModel: gift " + NumberText::Int(RewardId) + ": no advertisement player");
        Status(kNoAds, false);
        return;
    }
    // Until the advertisement ends, neither button takes another claim.
    Pending = true;
    SetButtons(false, false);
    Status(kWatching, true);
    IAE->ShowAd(AS);
}

void RewardModel::HasGot() {
    // With the claim button off, Update would go back to the countdown and overwrite the status;
    // GetThisTime stops that and also blocks both button actions.
    SetButtons(false, false);
    GetThisTime = true;
    Status(kClaimed, true);
}

void RewardModel::Ini() {
    const int level = VIPM ? VIPM->VIPLevel : 0;
    SaveDocument table = SaveStore::Current().OpenTable(kTable);
    // The row of this gift with the highest VIP level not above the player's: a level past the
    // table's rows uses its top row.
    pugi::xml_node row;
    int rowVIP = -1;
    for (const pugi::xml_node& gift : table.Children(kTableRoot)) {
        if (std::strcmp(gift.name(), "Gift") != 0) continue;
        const int id = NumberText::TryParseInt(gift.attribute("Id").value()).value_or(0);
        const int vip = NumberText::TryParseInt(gift.attribute("VIP").value()).value_or(0);
        if (id == RewardId && vip <= level && vip > rowVIP) {
            row = gift;
            rowVIP = vip;
        }
    }
    if (!row) {
        Log::Write(std::string(kTable) + ": no row for gift " + NumberText::Int(RewardId) + "; the card stays empty");
        OpenTime = TimeSpan::FromDays(3650);
        SetButtons(false, false);
        return;
    }
    RewardType = row.attribute("Type").value();
    RewardValue = NumberText::TryParseInt(row.attribute("Amount").value()).value_or(0);
    CanAds = NumberText::TryParseFloat(row.attribute("Ads").value()).value_or(0);
    if (!std::isfinite(CanAds) || CanAds < 0) CanAds = 0;
    OpenTime = TimeSpan::Parse(row.attribute("Cooldown").value()).value_or(TimeSpan::FromDays(1));
    if (T.size() > kNameText) T[kNameText]->text = row.attribute("Name").value();
    if (T.size() > kContentText) T[kContentText]->text = row.attribute("Content").value();
    if (I.size() > kBadgeImage && VIPM) I[kBadgeImage]->sprite = VIPM->V[std::clamp(level, 0, VIPM->VIPTotal)].Spr;
    if (TT) TT->text = CanAds != 0 ? NumberText::Fixed(CanAds, 0) + kAdsSuffix : kNoDouble;
    Content = row.attribute("Content").value();
    for (const pugi::xml_node& words : table.Children(kTableRoot))
        if (std::strcmp(words.name(), kClaimedWords) == 0) {
            // The multiplied gift is told by its amount: the content text names the plain one.
            AdsContent = NumberText::Int(static_cast<long long>(CanAds * static_cast<float>(RewardValue))) +
                         words.attribute(RewardType.c_str()).value();
            ComeBack = CooldownWords(OpenTime, words) + words.attribute("Back").value();
        }
    SetButtons(false, false);
}

// ---- Helpers

bool RewardModel::Ready() {
    // Without a DailyReward the cooldown cannot be known, so the gift counts as not ready.
    return DR && DR->Remaining(RewardId, OpenTime) <= TimeSpan{};
}

void RewardModel::Claim(float amount, const std::string& granted) {
    if (!RM || !DR) {
        Status(RefusalText(RewardRefusal::NoManager), false);
        return;
    }
    std::string why;
    if (const RewardRefusal refusal = RM->CanReward(RewardType, amount, 0, &why); refusal != RewardRefusal::None) {
        // Nothing recorded: the gift waits for the player to make room and claim again.
        Log::Write("RewardModel: gift " + NumberText::Int(RewardId) + " not granted: " + why);
        Status(RefusalText(refusal), false);
        SetButtons(true, CanAds != 0);
        return;
    }
    // The claim and the gift are one change: a crash between their saves neither loses the
    // gift nor lets it be claimed twice.
    SaveStore::Transaction change(SaveStore::Current());
    if (!RM->Reward(RewardType, amount) || !DR->GetReward(RewardId) || !change.Commit()) {
        Status(kCannotSave, false);
        SetButtons(true, CanAds != 0);
        return;
    }
    HasGot();
    // What came and when the gift is back, so the claim is more than a bare "done".
    Status(std::string(kClaimed) + " " + granted + (ComeBack.empty() ? "" : "\n" + ComeBack), true);
}

void RewardModel::Status(const std::string& text, bool good) {
    if (T.size() <= kStatusText) return;
    T[kStatusText]->text = text;
    T[kStatusText]->color = good ? Color::Green() : Color::Red();
}

// Each button is tested by itself, so a card with only a claim button works too.
void RewardModel::SetButtons(bool claim, bool ads) {
    if (B.size() > kClaimButton && B[kClaimButton]) B[kClaimButton]->interactable = claim;
    if (B.size() > kAdsButton && B[kAdsButton]) B[kAdsButton]->interactable = ads;
}

void RewardModel::Describe(Fields<RewardModel>& f) {
    f.Field("VIPM", &RewardModel::VIPM)
        .Field("RM", &RewardModel::RM)
        .Field("DR", &RewardModel::DR)
        .Field("RewardId", &RewardModel::RewardId)
        .Derived("RewardType", &RewardModel::RewardType)
        .Derived("RewardValue", &RewardModel::RewardValue)
        .Derived("CanAds", &RewardModel::CanAds)
        .Field("TT", &RewardModel::TT)
        .Field("IAE", &RewardModel::IAE)
        .Derived("GetThisTime", &RewardModel::GetThisTime)
        .Derived("Pending", &RewardModel::Pending)
        .Method("Get", &RewardModel::Get)
        .Method("AdsGet", &RewardModel::AdsGet);
}

}  // namespace fw
