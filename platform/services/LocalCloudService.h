// The embedded cloud backend that works offline. Statistics and the leaderboards built from
// them live in "<data dir>/cloud/local-cloud.sqlite" (table "stat": one row per board and
// user, the best value only, by the board's order in Leaderboards.h; table "stat_count": how
// many rows fall in ranges of values, so a player's place is found without counting the board); data objects are read
// from resource "Config/CloudObjects" (the notice), so they change without a new build of the
// code. Answers arrive in the next continuation phase.
#pragma once

#include <string>

#include "platform/services/CloudService.h"
#include "platform/services/SqliteDatabase.h"

namespace fw {

class LocalCloudService final : public CloudService {
public:
    explicit LocalCloudService(std::string dataDir);

    bool Initialize(const OnlineSettings& settings) override;
    Async<ServiceResult<Done>> UpdateStatistics(const AccountUser& user,
                                                const std::map<std::string, double>& values) override;
    Async<ServiceResult<std::vector<RankEntry>>> GetRanking(const std::string& statistic, int skip, int limit) override;
    Async<ServiceResult<std::optional<RankEntry>>> GetUserRank(const std::string& statistic,
                                                               const AccountUser& user) override;
    Async<ServiceResult<DataObject>> GetObject(const std::string& className, const std::string& objectId) override;

    static constexpr int kMaxLimit = 100;  // rows one ranking query returns at most

private:
    SqliteDatabase db_;
    bool initialized_ = false;
    bool countsReady_ = false;  // the file's counts of board ranges are known to be kept
    sqlite3* Boards();          // the open database with its counts made, or null
};

}  // namespace fw
