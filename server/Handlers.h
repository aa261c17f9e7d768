// The API's calls, one function each, grouped by file: Accounts.cpp, Compliance.cpp,
// Leaderboards.cpp, DataObjects.cpp, Analytics.cpp. Api.cpp routes to them after the checks
// every call shares (session, rate limit).
#pragma once

#include "server/ApiCall.h"

namespace fw::server {

// Accounts and sessions
Awaitable<HttpResponse> CreateAccount(ApiCall& call);   // POST   /v1/accounts
Awaitable<HttpResponse> SignIn(ApiCall& call);          // POST   /v1/sessions
Awaitable<HttpResponse> SignOut(ApiCall& call);         // DELETE /v1/sessions/current
Awaitable<HttpResponse> GetMe(ApiCall& call);           // GET    /v1/me
Awaitable<HttpResponse> RemoveAccount(ApiCall& call);   // DELETE /v1/players/{player}   (admin key)

// Play-time compliance
Awaitable<HttpResponse> GetCompliance(ApiCall& call);   // GET    /v1/me/compliance
Awaitable<HttpResponse> PutCompliance(ApiCall& call);   // PUT    /v1/me/compliance  (write-once once verified)
Awaitable<HttpResponse> AdminPutCompliance(ApiCall& call);  // PUT /v1/players/{player}/compliance  (admin key)
Awaitable<HttpResponse> ReportPlay(ApiCall& call);      // POST   /v1/me/playtime

// Leaderboards
Awaitable<HttpResponse> PostScore(ApiCall& call);       // POST   /v1/boards/{board}/scores
Awaitable<HttpResponse> GetTop(ApiCall& call);          // GET    /v1/boards/{board}/top?limit=N
Awaitable<HttpResponse> GetOwnRank(ApiCall& call);      // GET    /v1/boards/{board}/me
// What the three read: asked with the session check, in one round trip. The two reads throw the
// call's refusal; the post's (its stored best, when the loop knows the player's row) throws none.
// A read of the player's row names its member in call.readMember.
std::vector<RedisClient::Args> TopReads(ApiCall& call);
std::vector<RedisClient::Args> OwnRankReads(ApiCall& call);
std::vector<RedisClient::Args> PostReads(ApiCall& call);
// The commands that take a player's rows off every board, one per board (each on its board's node).
std::vector<RedisClient::Args> BoardRemovals(const std::string& playerId);

// Data objects (the notice)
Awaitable<HttpResponse> GetDataObject(ApiCall& call);   // GET    /v1/objects/{class}/{id}   (no session needed)
Awaitable<HttpResponse> PutDataObject(ApiCall& call);   // PUT    /v1/objects/{class}/{id}   (admin key)

// Analytics
Awaitable<HttpResponse> PostEvents(ApiCall& call);      // POST   /v1/events
Awaitable<HttpResponse> PutProperties(ApiCall& call);   // PUT    /v1/me/properties

// Redis key names, in one place so the cluster layout (hash tags) is visible at a glance.
namespace keys {
std::string Session(const std::string& playerId, const std::string& secretHash);
std::string Account(const std::string& playerId);
std::string PlayerRate(const std::string& playerId, long long window);
std::string SignInRate(const std::string& playerId, long long window);
std::string AddressRate(const std::string& address, long long window);
std::string Compliance(const std::string& playerId);
std::string PlayLast(const std::string& playerId);
std::string PlayDay(const std::string& playerId, const std::string& day);
std::string Board(const std::string& board);
std::string BoardNames(const std::string& board);
std::string BoardMembers(const std::string& board);  // player id → the player's member of the board
std::string BoardOrder(const std::string& board);    // the counter behind the members' order texts
std::string BoardReplays(const std::string& board);   // player → the replay of the verified best (top 100 only)
std::string BoardVerified(const std::string& board);  // player → the value a verifier admitted
std::string BoardVerdict(const std::string& board, const std::string& post);  // a top post's state and replay
std::string VerifyStream();                           // posts waiting for a verifier
std::string DataObject(const std::string& className, const std::string& id);
std::string EventStream();
std::string EventSeen(const std::string& playerId, const std::string& eventId);
std::string Properties(const std::string& playerId);
}  // namespace keys

// Counts a call from the client's address in its current window; refuses it 429 once the window
// is full (account creation, sign-in, and data-object reads the cache cannot answer).
Awaitable<void> CheckAddressRate(ApiCall& call);
// Counts a sign-in to the account in its current window; refuses it 429 once the window is full.
Awaitable<void> CheckSignInRate(ApiCall& call, const std::string& playerId);

// A session for the player: a fresh token (returned once, never stored) and its life.
Awaitable<nlohmann::json> IssueSession(ApiCall& call, const Player& player);

}  // namespace fw::server
