#include "server/Boards.h"

#include <cmath>
#include <limits>

namespace fw::server {
namespace {

constexpr double kFloatMax = std::numeric_limits<float>::max();  // the game keeps these as floats
constexpr double kInt64Max = 9223372036854775807.0;              // the endless score's cut is an int64

const BoardRule kBoards[] = {
    {"Score", false, false, 0, false, kFloatMax},
    {"PassTime", true, false, 0, true, 86400},  // a clear takes more than no time and less than a day
    {"God", false, true, 0, false, 1e6},
    {"CampaignExam", false, true, 0, false, 1e6},
    {"CampaignChildren", false, true, 0, false, 1e6},
    {"UltimateScore", false, true, 0, false, kInt64Max},
    {"Power", false, false, 0, false, kFloatMax},
};

}  // namespace

const BoardRule* FindBoard(const std::string& name) {
    for (const auto& board : kBoards)
        if (name == board.name) return &board;
    return nullptr;
}

std::optional<std::string> RefuseValue(const BoardRule& board, double value) {
    if (!std::isfinite(value)) return "the value must be a finite number";
    if (value < board.least || (board.leastExcluded && value == board.least))
        return board.leastExcluded ? "the value must be above 0" : "the value must not be negative";
    if (value > board.most) return "the value is beyond what this board can hold";
    if (board.wholeNumbers && value != std::floor(value)) return "this board takes whole numbers only";
    return std::nullopt;
}

}  // namespace fw::server
