// The seven leaderboards the game posts to, by statistic name, with the order each keeps. The
// backend, not the game, decides which post is better: a board keeps each player's best value
// only, the lowest for "PassTime" (the fastest clear), the highest for every other board. Equal
// values rank by who reached the value first, then by user id, so a board reads the same way
// every time.
#pragma once

#include <array>
#include <string_view>

namespace fw {

enum class BoardOrder { HighestFirst, LowestFirst };

struct BoardInfo {
    std::string_view statistic;  // "Score"
    BoardOrder order;
};

inline constexpr std::array<BoardInfo, 7> kLeaderboards = {{
    {"Score", BoardOrder::HighestFirst},
    {"PassTime", BoardOrder::LowestFirst},
    {"God", BoardOrder::HighestFirst},
    {"CampaignExam", BoardOrder::HighestFirst},
    {"CampaignChildren", BoardOrder::HighestFirst},
    {"UltimateScore", BoardOrder::HighestFirst},
    {"Power", BoardOrder::HighestFirst},
}};

// The board of that statistic name, or null for any other name.
inline const BoardInfo* FindLeaderboard(std::string_view statistic) {
    for (const BoardInfo& board : kLeaderboards)
        if (board.statistic == statistic) return &board;
    return nullptr;
}

// True when `candidate` would replace `current` on a board of that order.
inline bool IsBetterValue(BoardOrder order, double candidate, double current) {
    return order == BoardOrder::LowestFirst ? candidate < current : candidate > current;
}

}  // namespace fw
