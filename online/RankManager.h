// The holder of the leaderboard operations, on the scene object "RankManager". Every run's
// result screen posts through it: UploadRanking for one value, PostAndFetch for the value then
// the board, GetRanking for the board alone. Values that are NaN, infinite or negative are
// never posted, and names other than the seven boards post and fetch nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/MyRank.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

namespace fw {

template <class T>
class Fields;
class Text;

class RankManager : public Component {
public:
    Ref<Text> T;  // not used

    void Awake() override;  // starts the online services when the scene came without "Login"

    // Posts (ss, Value) for the signed-in player (asynchronous, no result).
    void UploadRanking(const std::string& ss, double Value);
    // Fetches the top kRows into Result and sets Result->Complete (asynchronous).
    void GetRanking(const std::string& ss, std::shared_ptr<MyRank> Result);
    // Posts, then fetches once the post is in, so the board shows the value just played.
    // A value of 0 is not posted; the board is still fetched.
    void PostAndFetch(const std::string& ss, double Value, std::shared_ptr<MyRank> Result);

    static bool Postable(double value);  // finite and not negative
    // Fetching a verified entry's replay to watch it: kept in the data folder's replays and
    // opened in a window of its own where the game has one.
    struct WatchState {
        bool Done = false;
        bool Ok = false;      // fetched and kept at Path
        bool Opened = false;  // a window shows it
        std::string Path;
    };
    void WatchReplay(const std::string& ss, const std::string& userId, std::shared_ptr<WatchState> state);
    // The endless run's board value of its score digits: the digit string without its last 10
    // characters, read as a 64-bit integer; none for 10 digits or fewer (nothing to post) or
    // text that is not digits; the largest 64-bit value for a head too long to hold.
    static std::optional<double> UltimateScoreValue(const std::string& digits);

    static void Describe(Fields<RankManager>& f);

private:
    static Task<void> Upload(std::string ss, double value);
    static Task<void> Fetch(std::string ss, std::shared_ptr<MyRank> result);
    static Task<void> Watch(std::string ss, std::string userId, std::shared_ptr<WatchState> state);
    static Task<void> UploadThenFetch(std::string ss, double value, std::shared_ptr<MyRank> result);
};

}  // namespace fw
