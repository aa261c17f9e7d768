/*
 * Posts run values to the cloud leaderboards and fills the caller's shared MyRank or WatchState
 * with the answers. The public methods check the board or the state pointer, reset the result in
 * place and spawn a coroutine; callers get no return value and watch the flags in the shared
 * object instead. The coroutines are static and take their strings and pointers by value, so they
 * depend on neither this component nor the caller staying alive. Failures end in the log and in
 * those flags.
 */
#include "online/RankManager.h"

#include <filesystem>

#include "foundation/ReplayFile.h"
#include "foundation/SaveStore.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "online/OnlineSetup.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Widgets.h"
#include "platform/engine/Log.h"
#include "platform/services/Leaderboards.h"
#include "platform/services/Services.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {

constexpr std::size_t kUltimateCut = 10;        // the digits dropped from the endless score
constexpr std::size_t kInt64Digits = 19;
const char* const kInt64Max = "9223372036854775807";

// Assigns into the existing object, so every holder of the shared pointer sees the cleared rows at
// once.
void Reset(MyRank& rank) {
    rank = MyRank{};
}

}  // namespace

void RankManager::Awake() { StartOnlineServices(); }

bool RankManager::Postable(double value) { return std::isfinite(value) && value >= 0; }

// Works on the text because the score can be longer than a 64-bit integer. "123450000000000" has
// 15 digits, so the first 5 remain and the result is 12345.
std::optional<double> RankManager::UltimateScoreValue(const std::string& digits) {
    if (digits.size() <= kUltimateCut) return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::string head = digits.substr(0, digits.size() - kUltimateCut);
    // Strips leading zeros but keeps at least one digit: "0042" becomes "42" and "000" becomes
    // "0". The length test below relies on this.
    head.erase(0, std::min(head.find_first_not_of('0'), head.size() - 1));
    // With equal lengths, comparing digit strings as text gives the numeric order, so the limit is
    // tested without parsing a number that would overflow.
    if (head.size() > kInt64Digits || (head.size() == kInt64Digits && head > kInt64Max))
        return static_cast<double>(std::numeric_limits<std::int64_t>::max());
    // A double holds whole numbers exactly up to 2^53; larger heads are rounded to the nearest
    // double.
    return static_cast<double>(NumberText::ParseInt64(head));
}

// A value of 0 passes here and is posted, unlike in PostAndFetch, where 0 means there is nothing
// to post.
void RankManager::UploadRanking(const std::string& ss, double Value) {
    if (!FindLeaderboard(ss)) {
        Log::Write("RankManager: \"" + ss + "\" is not a leaderboard; nothing posted");
        return;
    }
    if (!Postable(Value)) {
        Log::Write("RankManager: " + ss + " " + NumberText::General(Value) + " is not a value to post");
        return;
    }
    Spawn(Upload(ss, Value));
}

void RankManager::GetRanking(const std::string& ss, std::shared_ptr<MyRank> Result) {
    if (!Result) return;
    Reset(*Result);
    if (!FindLeaderboard(ss)) {
        Log::Write("RankManager: \"" + ss + "\" is not a leaderboard; nothing fetched");
        return;
    }
    Spawn(Fetch(ss, std::move(Result)));
}

void RankManager::PostAndFetch(const std::string& ss, double Value, std::shared_ptr<MyRank> Result) {
    if (!Result) return;
    Reset(*Result);
    if (!FindLeaderboard(ss)) {
        Log::Write("RankManager: \"" + ss + "\" is not a leaderboard; nothing posted or fetched");
        return;
    }
    if (Value != 0 && !Postable(Value)) {
        Log::Write("RankManager: " + ss + " " + NumberText::General(Value) + " is not a value to post");
        // An unusable value is turned into the "do not post" value rather than ending the call, so
        // the player still gets the board.
        Value = 0;
    }
    Spawn(UploadThenFetch(ss, Value, std::move(Result)));
}

Task<void> RankManager::Upload(std::string ss, double value) {
    const auto user = co_await Services::Account().CurrentUser();
    if (!user.Ok() || !user.Value()) {
        Log::Write("RankManager: " + ss + " not posted: " + (user.Ok() ? std::string("nobody is signed in") : user.Error().message));
        co_return;
    }
    // The run just played goes with its replay, which the top of a verified board needs.
    const auto& replay = LastRunReplay();
    // The replay's value is narrowed to float before the comparison, to match a value that was
    // itself held as a float. 12.3 as a double differs from 12.3 as a float (about 12.30000019),
    // and a mismatch would post the run without its replay.
    const bool withReplay = replay && replay->Board() == ss && static_cast<double>(static_cast<float>(replay->BoardValue())) == value;
    std::map<std::string, double> values;
    values.emplace(ss, value);
    // One awaitable made before it is awaited: GCC 12 miscompiles a co_await in each arm of ?:.
    auto post = withReplay ? Services::Cloud().PostRun(*user.Value(), ss, value, replay->Encode())
                           : Services::Cloud().UpdateStatistics(*user.Value(), values);
    const auto posted = co_await std::move(post);
    if (!posted.Ok()) Log::Write("RankManager: " + ss + " not posted: " + posted.Error().message);
}

Task<void> RankManager::Fetch(std::string ss, std::shared_ptr<MyRank> result) {
    const auto top = co_await Services::Cloud().GetRanking(ss, 0, MyRank::kRows);
    if (!top.Ok()) {
        Log::Write("RankManager: " + ss + " not fetched: " + top.Error().message);
        result->Failed = true;
        co_return;
    }
    // By position in the answer, never by a rank it claims: at most kRows rows.
    int row = 0;
    for (const RankEntry& entry : top.Value()) {
        // The vectors hold exactly kRows elements, so a longer answer must be cut here or the
        // writes below would run past their end.
        if (row >= MyRank::kRows) break;
        result->Nickname[static_cast<std::size_t>(row)] = entry.nickname;
        result->Value[static_cast<std::size_t>(row)] = entry.value;
        result->UserId[static_cast<std::size_t>(row)] = entry.userId;
        result->Verified[static_cast<std::size_t>(row)] = entry.verified;
        ++row;
    }
    result->Count = row;
    const auto user = co_await Services::Account().CurrentUser();
    // The player's own place is an extra: when nobody is signed in or the lookup fails, the board
    // still completes, with MyPlace unset.
    if (user.Ok() && user.Value()) {
        result->SignedIn = true;
        const auto mine = co_await Services::Cloud().GetUserRank(ss, *user.Value());
        if (mine.Ok() && mine.Value()) {
            result->MyPlace = mine.Value()->rank;
            result->MyValue = mine.Value()->value;
        }
    }
    // Set last, after the waits above, so a reader that waits for it finds the rows and the
    // player's place together.
    result->Complete = true;
}

Task<void> RankManager::UploadThenFetch(std::string ss, double value, std::shared_ptr<MyRank> result) {
    // Upload returns normally even when the post failed, so the fetch follows in either case.
    if (value != 0) co_await Upload(ss, value);
    co_await Fetch(ss, std::move(result));
}

void RankManager::WatchReplay(const std::string& ss, const std::string& userId, std::shared_ptr<WatchState> state) {
    if (!state) return;
    *state = WatchState{};
    Spawn(Watch(ss, userId, std::move(state)));
}

Task<void> RankManager::Watch(std::string ss, std::string userId, std::shared_ptr<WatchState> state) {
    const auto bytes = co_await Services::Cloud().GetReplay(ss, userId);
    if (!bytes.Ok()) {
        Log::Write("RankManager: the " + ss + " replay of " + userId + " was not fetched: " + bytes.Error().message);
        state->Done = true;
        co_return;
    }
    std::string why;
    // Decoding serves as the check that these bytes are a replay; the file is then written from
    // the bytes as fetched.
    const auto replay = ReplayFile::Decode(bytes.Value(), &why);
    const std::string folder = SaveStore::Current().DataDir() + "/replays";
    std::error_code ec;
    // The error_code overload does not throw; a folder that could not be made shows up as a failed
    // write below.
    std::filesystem::create_directories(folder, ec);
    state->Path = folder + "/watched-" + ss + "-" + userId + ".fwr";
    if (!replay || !WriteFileAtomically(state->Path, bytes.Value())) {
        Log::Write("RankManager: the " + ss + " replay of " + userId + " is not kept: " + (replay ? "see above" : why));
        // Cleared so that a non-empty Path at the end means a kept file.
        state->Path.clear();
        state->Done = true;
        co_return;
    }
    // Opened is separate from Ok: the replay counts as fetched and kept even if no window opened.
    state->Opened = Application::WatchReplay(state->Path);
    state->Ok = true;
    state->Done = true;
}

void RankManager::Describe(Fields<RankManager>& f) { f.Field("T", &RankManager::T); }

}  // namespace fw
