/*
 * Keeps the last claim time of each timed gift in memory and in the save document, and works out
 * from it how long a gift must still wait. Awake loads and repairs the record before setting the
 * badge cooldowns; Update then refreshes the badge each frame through CanReward and Remaining.
 * Claims go through GetReward to Write, which changes StartTime only once the save has succeeded.
 * Switch opens and closes the gift panel independently of the records.
 */
#include "economy/DailyReward.h"

#include "foundation/ListBound.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
const char* const kDocument = "RewardRecord";
const char* const kRoot = "RewardRecord";
const char* const kPadElement = "Reward";
const char* const kNever = "0";
const char* const kPanelTemplate = "Prefabs/RewardShow";
const char* const kCanvasObject = "Canvas";
const std::string kLogPrefix = "RewardRecord.xml: ";

// Badge cooldowns of the four main gifts.
const TimeSpan kBadgeCooldowns[] = {TimeSpan::FromHours(24), TimeSpan::FromDays(7), TimeSpan::FromHours(1),
                                    TimeSpan::FromHours(3)};
}  // namespace

// A fixed time in the past, so a cooldown of hours or days counts from long ago and the gift is
// ready at once. Write turns exactly this value back into "0", so the two must stay paired.
DateTime NeverClaimed() {
    return *DateTime::FromFields(2020, 1, 1, 23, 59, 59);
}

// ---- Creation

void DailyReward::Awake() {
    if (!RewardShowpre) RewardShowpre = Resources::LoadTemplate(kPanelTemplate);
    Load();
    // A zero cooldown means that the gift has no badge: CanReward skips it. Only entries 1 to 4
    // are then filled, shifted by one because gift ids start at 1.
    OpenTime.fill(TimeSpan{});
    for (int i = 0; i < 4; ++i) OpenTime[i + 1] = kBadgeCooldowns[i];
    if (Notification) Notification->SetActive(CanReward());
}

// ---- Each frame

void DailyReward::Update() {
    Status = static_cast<bool>(RewardShow);
    if (Notification) Notification->SetActive(CanReward());
}

// ---- Operations

bool DailyReward::CanReward() {
    // Not a pure query: Remaining may correct a claim time and save it. The test on OpenTime comes
    // first, so gifts without a badge are not touched here.
    for (int i = 1; i <= TotalReward; ++i)
        if (OpenTime[i] > TimeSpan{} && Remaining(i, OpenTime[i]) <= TimeSpan{}) return true;
    return false;
}

bool DailyReward::GetReward(int Id) {
    if (Id < 1 || Id > TotalReward) {
        Log::Write(kLogPrefix + "no gift " + NumberText::Int(Id) + " to record");
        return false;
    }
    return Write(Id, Time::Now());
}

TimeSpan DailyReward::Remaining(int Id, TimeSpan cooldown) {
    // With a positive cooldown this answer stays above 0, so an unknown gift does not look ready.
    if (Id < 1 || Id > TotalReward) return cooldown;  // no record: never ready
    const DateTime now = Time::Now();
    if (StartTime[Id] > now) {
        Log::Write(kLogPrefix + "gift " + NumberText::Int(Id) + " was claimed at " + StartTime[Id].ToString() +
                   ", after now; its cooldown starts again from now");
        // Setting StartTime even when the save fails ends the future state in memory; otherwise
        // the per-frame badge check would log and try to save again each time.
        if (!Write(Id, now)) StartTime[Id] = now;  // counted from now in any case
    }
    // Claimed at 10:00 with a cooldown of 3 hours, a gift has 1 hour left at 12:00, 0 at 13:00 and
    // a negative time after that.
    return StartTime[Id] + cooldown - now;
}

void DailyReward::Switch() {
    if (RewardShow) {
        Destroy(RewardShow.Get());
        RewardShow = nullptr;
        Status = false;
        return;
    }
    GameObject* canvas = Find(kCanvasObject);
    if (!RewardShowpre || !canvas) {
        Log::Write(std::string("DailyReward: no gift panel ") + kPanelTemplate + " or no " + kCanvasObject);
        return;
    }
    RewardShow = Instantiate(RewardShowpre, canvas->transform());
    Status = static_cast<bool>(RewardShow);
}

// ---- Helpers

void DailyReward::Load() {
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kDocument);
    // Set after Open, since assigning its result replaces the whole document object.
    xml.reload = [this] { Load(); };
    // Taken before Children, which can turn readable off when the root is missing. The pair tells
    // that case from a document that was already unreadable when opened; only the former is
    // refused here.
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kRoot);
    if (parsed && !xml.readable && store.Refuse(xml, kRoot, "no root element")) return Load();
    // The limit is 49 because entry 0 of the arrays is unused. Children beyond it leave the list
    // but are not removed from the document.
    ListBound gifts(xml.path, "gifts", kCapacity - 1);
    std::size_t kept = 0;
    while (kept < xmlNodeList.size() && gifts.Admit()) ++kept;
    xmlNodeList.resize(kept);
    StartTime.fill(NeverClaimed());
    const DateTime now = Time::Now();
    bool changed = false;
    // An older record with fewer gifts would keep no claim of the missing ones: they would be
    // claimable again at every scene load.
    if (xml.readable) {
        // A record of 5 gifts gets three more children, gifts 6 to 8, each with Time "0".
        pugi::xml_node root = xml.Root(kRoot);
        while (xmlNodeList.size() < static_cast<std::size_t>(kGifts)) {
            pugi::xml_node added = root.append_child(kPadElement);
            WriteText(added, "Time", kNever);
            xmlNodeList.push_back(added);
            changed = true;
        }
    }
    TotalReward = static_cast<int>(xmlNodeList.size());
    for (int i = 1; i <= TotalReward; ++i) {
        const std::string text = xmlNodeList[i - 1].attribute("Time").value();
        // StartTime was filled with NeverClaimed above, so a gift never claimed needs no more
        // work.
        if (text == kNever) continue;
        const std::optional<DateTime> parsedTime = DateTime::Parse(text);
        // Unreadable, or later than now (the clock was moved back): the cooldown starts now, so
        // the card is neither locked for years nor claimable twice.
        if (!parsedTime || *parsedTime > now) {
            Log::Write(kLogPrefix + "gift " + NumberText::Int(i) + ": Time \"" + text + "\" " +
                       (parsedTime ? "is after now" : "does not read") + "; its cooldown starts again from now");
            StartTime[i] = now;
            WriteText(xmlNodeList[i - 1], "Time", now.ToString());
            changed = true;
            continue;
        }
        StartTime[i] = *parsedTime;
    }
    // One save covers the padding and all corrected times. Its result is not needed, as StartTime
    // already holds the corrected values.
    if (changed && xml.readable) store.Save(xml);
}

// Id must lie in 1 to TotalReward; both callers check this before the call.
bool DailyReward::Write(int Id, DateTime when) {
    pugi::xml_node node = xmlNodeList[Id - 1];
    const std::string before = node.attribute("Time").value();
    // Tells a missing attribute from an empty one, as both read as an empty string. A failed save
    // then restores the node exactly, removing Time if it was not there before.
    const bool had = static_cast<bool>(node.attribute("Time"));
    WriteText(node, "Time", when == NeverClaimed() ? std::string(kNever) : when.ToString());
    if (!SaveStore::Current().Save(xml)) {
        if (had)
            WriteText(node, "Time", before);
        else
            node.remove_attribute("Time");
        return false;
    }
    StartTime[Id] = when;
    return true;
}

void DailyReward::Describe(Fields<DailyReward>& f) {
    f.Derived("TotalReward", &DailyReward::TotalReward)
        .Derived("Status", &DailyReward::Status)
        .Field("RewardShowpre", &DailyReward::RewardShowpre)
        .Field("Notification", &DailyReward::Notification)
        .Method("Switch", &DailyReward::Switch);
}

}  // namespace fw
