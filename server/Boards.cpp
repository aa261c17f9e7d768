#include "server/Boards.h"

#include <cmath>
#include <limits>

namespace fw::server {
namespace {

constexpr double kFloatMax = std::numeric_limits<float>::max();  // the game keeps these as floats
constexpr double kInt64Max = 9223372036854775807.0;              // the endless score's cut is an int64
// No clear can be faster: eleven stage goals up to 10,000,000, the score multiplied only by pickups
// lying at forks a dozen cells or more apart on a road walked at a few cells a second. Flawless
// bot runs take minutes; a tenth of a minute leaves any tuning room and still keeps a forged
// 4.9e-324 or 0.001 off the top of the board for good.
constexpr double kShortestClear = 10;

const BoardRule kBoards[] = {
    {"Score", false, false, 0, false, kFloatMax},
    {"PassTime", true, false, kShortestClear, false, 86400},  // a clear takes less than a day
    {"God", false, true, 0, false, 1e6},
    {"CampaignExam", false, true, 0, false, 1e6},
    {"CampaignChildren", false, true, 0, false, 1e6},
    {"UltimateScore", false, true, 0, false, kInt64Max},
    {"Power", false, false, 0, false, kFloatMax},
};

}  // namespace

std::span<const BoardRule> AllBoards() { return kBoards; }

const BoardRule* FindBoard(const std::string& name) {
    for (const auto& board : kBoards)
        if (name == board.name) return &board;
    return nullptr;
}

std::optional<std::string> RefuseValue(const BoardRule& board, double value) {
    if (!std::isfinite(value)) return "the value must be a finite number";
    if (value < board.least || (board.leastExcluded && value == board.least)) {
        if (board.least == 0) return board.leastExcluded ? "the value must be above 0" : "the value must not be negative";
        return "the value must be at least " + std::to_string(static_cast<long long>(board.least)) + ": no run gives less";
    }
    if (value > board.most) return "the value is beyond what this board can hold";
    if (board.wholeNumbers && value != std::floor(value)) return "this board takes whole numbers only";
    return std::nullopt;
}

}  // namespace fw::server
