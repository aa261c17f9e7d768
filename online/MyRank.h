// One fetched leaderboard: rows by position (0 = first), at most kRows of them. Shared by the
// fetch and the panel that shows it, so an answer after the panel closed writes only here.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fw {

struct MyRank {
    static constexpr int kRows = 20;
    std::vector<std::string> Nickname = std::vector<std::string>(kRows);  // "" past the end of the board
    std::vector<double> Value = std::vector<double>(kRows, 0.0);
    std::vector<std::string> UserId = std::vector<std::string>(kRows);
    std::vector<char> Verified = std::vector<char>(kRows, 0);  // a verifier replayed the row's run
    int Count = 0;                // rows the board filled
    bool Complete = false;        // the list has been filled
    bool Failed = false;          // the fetch ended without a list
    bool SignedIn = false;        // a player was signed in, so a value could be posted and placed
    std::optional<int> MyPlace;   // the signed-in player's 0-based place, when on the board
    double MyValue = 0;
};

}  // namespace fw
