// Verified run boards: the top 100 of "Score", "PassTime", "God", "CampaignExam" and
// "CampaignChildren" admits a post only after a verifier replayed its run to the same value.
#pragma once

#include <optional>

#include "server/ApiCall.h"

namespace fw::server {

struct BoardRule;

bool IsRunBoard(const std::string& board);

// The run-board post's hook: a post that would enter the top waits for its verifier (202 with
// the post's id) and nullopt lets every other post be taken as before. Refuses a top post
// without its replay (422 replay_required).
Awaitable<std::optional<HttpResponse>> VerifyFirst(ApiCall& call, const BoardRule& board, double value, const nlohmann::json& body);

Awaitable<HttpResponse> PostVerdict(ApiCall& call);     // POST /v1/boards/{board}/posts/{post}/verdict (verifier key)
Awaitable<HttpResponse> GetPostVerdict(ApiCall& call);  // GET  /v1/boards/{board}/posts/{post}
Awaitable<HttpResponse> GetReplay(ApiCall& call);       // GET  /v1/boards/{board}/replays/{player}

// One row of a top list as it is answered.
struct TopRow {
    std::string playerId;
    double value = 0;
    std::optional<bool> verified;  // on run boards: the value is the one its verifier admitted
};

// Marks each top-list entry whose value is the one its verifier admitted ("verified"). When
// `anyVerified` is false (the board's verified values were found empty) it needs no Redis.
Awaitable<void> MarkVerified(ApiCall& call, const std::string& board, std::vector<TopRow>& entries, bool anyVerified);

}  // namespace fw::server
