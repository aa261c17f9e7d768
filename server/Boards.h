// The seven leaderboards and what a value on each may be. A board keeps each player's best:
// the highest, or for "PassTime" (a clear time) the lowest.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace fw::server {

struct BoardRule {
    const char* name;
    bool lowerIsBetter;
    bool wholeNumbers;  // counts of kills and the endless score's leading digits
    double least;       // smallest value accepted
    bool leastExcluded; // the value must be above `least`, not equal to it
    double most;        // largest value accepted; anything above is absurd
};

const BoardRule* FindBoard(const std::string& name);  // null for an unknown board
std::span<const BoardRule> AllBoards();
// Why `value` cannot go on `board`, or nothing when it can.
std::optional<std::string> RefuseValue(const BoardRule& board, double value);
// A value as Redis stores it on a board: every digit a double holds, so it reads back the same.
std::string ScoreText(double value);

// Lua functions every script that reads or writes a board's rows starts with: a row's member is
// the player's id behind an order text, so equal values rank first reached first, and the
// value's text (ScoreText), so a top list needs no scores from Redis.
//   current(board, members, player) → the player's member, or nil
//   playerOf(member)                → the player's id
//   keepBest(board, names, members, order, player, value, nickname, lower)
//                                   → improved (0/1), best value text, the player's member
extern const char* const kBoardMemberLua;

// The player and the value of a member, as playerOf reads it; the value is nullopt for a member
// written before values rode in it.
std::string PlayerOfMember(const std::string& member);
std::optional<double> ValueOfMember(const std::string& member);

}  // namespace fw::server
