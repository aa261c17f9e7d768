#include "server/Boards.h"

#include <charconv>
#include <cmath>
#include <cstdio>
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

std::string PlayerOfMember(const std::string& member) {
    const auto colon = member.find(':');
    return colon == std::string::npos ? member : member.substr(colon + 1);
}

std::optional<double> ValueOfMember(const std::string& member) {
    const auto colon = member.find(':');
    const auto equals = member.find('=');
    if (colon == std::string::npos || equals >= colon) return std::nullopt;
    double value = 0;
    const char* end = member.data() + colon;
    const auto [stop, error] = std::from_chars(member.data() + equals + 1, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string ScoreText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A board's member is its player's id behind a 15-digit order text and its value's text
// ("ORDER=VALUE:PLAYER"): equal values rank by the order text, so it is the order in which
// players reached their best (first reached first). A member is made anew for each new best, so
// its value never changes, and a top list reads values from the members instead of asking Redis
// to write every score out. Everything before the colon is the order, so a server that knew only
// "ORDER:PLAYER" reads these members right too (two servers of either kind can share a Redis).
// The members hash maps each player to their current member. A member without the order text is
// a row posted before ties were ordered, one without the value a row posted before values rode
// in the member; both keep their place until their player improves on them.
// Lua numbers are doubles: 15 digits stay exact. A new best takes the next order text, counting
// down on a board read highest first, since equal values are then read in reverse.
const char* const kBoardMemberLua = R"lua(
local function current(board, members, player)
  local member = redis.call('HGET', members, player)
  if member then return member end
  if redis.call('ZSCORE', board, player) then return player end
  return nil
end
local function playerOf(member)
  local colon = string.find(member, ':', 1, true)
  if colon then return string.sub(member, colon + 1) end
  return member
end
local function keepBest(board, names, members, order, player, valueText, nickname, lower)
  local member = redis.call('HGET', members, player)
  local best = redis.call('ZSCORE', board, member or player)
  if best and not member then member = player end
  local value = tonumber(valueText)
  local old = best and tonumber(best)
  local improved = 0
  if not old or (lower and value < old) or (not lower and value > old) then
    local n = redis.call('INCR', order)
    if not lower then n = 999999999999999 - n end
    local fresh = string.format('%015d', n) .. '=' .. valueText .. ':' .. player
    if member then redis.call('ZREM', board, member) end
    redis.call('ZADD', board, valueText, fresh)
    redis.call('HSET', members, player, fresh)
    member = fresh
    best = valueText
    improved = 1
  end
  redis.call('HSET', names, player, nickname)
  return improved, best, member
end
)lua";

}  // namespace fw::server
