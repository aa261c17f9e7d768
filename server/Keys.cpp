// Redis Cluster places a key by the part in braces when it has one. A board's sorted set and its
// nickname hash share the board's tag, so a post and a top list each stay on one node; a
// player's play-time keys share the player's tag for the play-time script; every analytics key
// shares "{events}" because one script dedupes and appends a whole batch; a session and its
// player's rate counter share the player's tag, so one script checks both.
#include "server/Handlers.h"

namespace fw::server::keys {

std::string Session(const std::string& playerId, const std::string& secretHash) {
    return "session:{" + playerId + "}:" + secretHash;
}
std::string Account(const std::string& playerId) { return "account:" + playerId; }
std::string PlayerRate(const std::string& playerId, long long window) {
    return "rate:{" + playerId + "}:" + std::to_string(window);
}
std::string SignInRate(const std::string& playerId, long long window) {
    return "rate:{" + playerId + "}:sign-in:" + std::to_string(window);
}
std::string AddressRate(const std::string& address, long long window) {
    return "rate:address:" + address + ":" + std::to_string(window);
}
std::string Compliance(const std::string& playerId) { return "compliance:" + playerId; }
std::string PlayLast(const std::string& playerId) { return "play:{" + playerId + "}:last"; }
std::string PlayDay(const std::string& playerId, const std::string& day) { return "play:{" + playerId + "}:" + day; }
std::string Board(const std::string& board) { return "board:{" + board + "}"; }
std::string BoardNames(const std::string& board) { return "board:{" + board + "}:names"; }
std::string BoardMembers(const std::string& board) { return "board:{" + board + "}:members"; }
std::string BoardOrder(const std::string& board) { return "board:{" + board + "}:order"; }
std::string BoardReplays(const std::string& board) { return "board:{" + board + "}:replays"; }
std::string BoardVerified(const std::string& board) { return "board:{" + board + "}:verified"; }
std::string BoardVerdict(const std::string& board, const std::string& post) { return "board:{" + board + "}:post:" + post; }
std::string VerifyStream() { return "{verify}:stream"; }
std::string DataObject(const std::string& className, const std::string& id) { return "object:" + className + ":" + id; }
std::string EventStream() { return "{events}:stream"; }
std::string EventSeen(const std::string& playerId, const std::string& eventId) { return "{events}:seen:" + playerId + ":" + eventId; }
std::string Properties(const std::string& playerId) { return "properties:" + playerId; }

}  // namespace fw::server::keys
