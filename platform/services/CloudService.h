// The cloud backend as the game reaches it: initialisation with the build's settings, a user's
// statistics, the leaderboards built from them, and data objects by class and identifier (the
// notice). Every answer arrives on the main thread in a later continuation phase.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Task.h"
#include "platform/services/AccountService.h"
#include "platform/services/AnswerLater.h"
#include "platform/services/OnlineSettings.h"
#include "platform/services/ServiceResult.h"

namespace fw {

// One row of a leaderboard.
struct RankEntry {
    int rank = 0;          // 0-based position on the board
    std::string userId;
    std::string nickname;  // "" when the user has none
    double value = 0;
    bool verified = false; // a verifier replayed this entry's run to its value
};

// The fate of a player's post for the top of a run board.
struct RunVerdict {
    std::string status;    // "pending", "admitted" or "refused"
    std::string code;      // why refused: "value_mismatch", "unknown_loadout", "impossible_stats", "version", ...
    int rank = 0;          // 1-based place when admitted
};

// A data object: its class, identifier and fields as the backend holds them (any JSON value
// per field; the reader checks the kind it needs).
struct DataObject {
    std::string className;
    std::string objectId;
    nlohmann::json fields = nlohmann::json::object();
};

class CloudService {
public:
    virtual ~CloudService() = default;

    // Starts the backend with the build's settings; again is harmless. False when they are
    // unusable; the other operations then fail with NotInitialized.
    virtual bool Initialize(const OnlineSettings& settings) = 0;

    // Posts the user's statistics by name (only the names of Leaderboards.h are taken). The
    // board's own rule decides whether a value replaces the one held. A value that is NaN,
    // infinite or negative, or an unknown name, fails with InvalidArgument and nothing is
    // stored. The user must be the signed-in one (a networked backend takes the player from
    // its session, never from the argument).
    virtual Async<ServiceResult<Done>> UpdateStatistics(const AccountUser& user,
                                                        const std::map<std::string, double>& values) = 0;
    // A run's value with its replay file, which a backend verifying its boards' tops needs. The
    // local backend has no verifiers and keeps the value only.
    virtual Async<ServiceResult<Done>> PostRun(const AccountUser& user, const std::string& statistic, double value,
                                               const std::string& replay) {
        (void)replay;
        return UpdateStatistics(user, {{statistic, value}});
    }
    // The latest verdict on the signed-in player's post for the top of that board, if any.
    virtual std::optional<RunVerdict> LatestVerdict(const std::string& statistic) {
        (void)statistic;
        return std::nullopt;
    }
    // The replay file of a verified entry of the board; NotFound when it has none.
    virtual Async<ServiceResult<std::string>> GetReplay(const std::string& statistic, const std::string& userId) {
        (void)statistic;
        (void)userId;
        return AnswerLater(ServiceResult<std::string>::Failure(ServiceErrorCode::NotFound, "这个排行榜没有回放 (the local boards keep none)"));
    }
    // The board's entries from position `skip`, at most `limit` of them, best first.
    virtual Async<ServiceResult<std::vector<RankEntry>>> GetRanking(const std::string& statistic, int skip,
                                                                    int limit) = 0;
    // The user's own row on the board, or none when they have posted nothing to it.
    virtual Async<ServiceResult<std::optional<RankEntry>>> GetUserRank(const std::string& statistic,
                                                                       const AccountUser& user) = 0;
    // The data object of that class and identifier; NotFound when there is none.
    virtual Async<ServiceResult<DataObject>> GetObject(const std::string& className,
                                                       const std::string& objectId) = 0;
};

}  // namespace fw
