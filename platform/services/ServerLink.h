// The game's line to forkway-server, shared by the networked account, cloud backend and
// analytics of one engine. Every request runs on one worker thread of its own with short
// time-outs, so a slow or absent server never holds up a frame; answers reach the game through
// Async, which resumes on the main thread.
//
// What must reach the server (leaderboard posts, analytics events, player properties) goes into
// an outbox in "<data dir>/online/server-outbox.sqlite" before the call returns, and leaves it
// only when the server has taken it (or refused it for good), so a server that is down, or a
// game closed meanwhile, loses nothing: the worker tries again every few seconds while the
// player is signed in. The device account (player id and account secret, which the server only
// keeps as a digest) lives in the same database.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/engine/Task.h"
#include "platform/services/AccountService.h"
#include "platform/services/ServiceResult.h"
#include "platform/services/SqliteDatabase.h"

namespace httplib {
class Client;
}

namespace fw {

// One answer of the server: the HTTP status (0 when none came: unreachable, time-out) and the
// JSON body.
struct ServerAnswer {
    int status = 0;
    nlohmann::json body;
    std::string problem;  // for the log: the transport error or the server's error message

    bool Ok() const { return status >= 200 && status < 300; }
    // The service error the game reacts to for an answer that is not Ok: its code, and a message
    // that starts with a Chinese sentence for the player and ends with the details for the log.
    ServiceError Error(const std::string& what) const;
};

class ServerLink {
public:
    // `serverUrl` is "http://host:port" or "https://host:port".
    ServerLink(std::string serverUrl, std::string dataDir);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    const std::string& Url() const { return url_; }

    using Player = AccountUser;  // userId is the server's player id
    // Signs in with the device account, creating it (with `newNickname`) on the first sign-in.
    Async<ServiceResult<Player>> SignIn(const std::string& newNickname);
    // Ends the session at the server; locally the player is signed out whatever it answers.
    Async<ServiceResult<Done>> SignOut();
    std::optional<Player> SignedIn() const;  // this run's signed-in player, or none

    // A call answered on the main thread through `convert` (which runs on the worker thread).
    // With `session` it carries the session's token, and an expired session is renewed once with
    // the device account; without, it needs nobody signed in.
    enum class Access { Session, Public };
    template <class T>
    Async<ServiceResult<T>> Call(Access access, std::string method, std::string path, nlohmann::json body,
                                 std::function<ServiceResult<T>(const ServerAnswer&)> convert) {
        Async<ServiceResult<T>> answer;
        Enqueue([this, access, answer, method = std::move(method), path = std::move(path), body = std::move(body),
                 convert = std::move(convert)] {
            answer.Complete(convert(access == Access::Session ? SessionRequest(method, path, body) : Request(method, path, body, "")));
        });
        return answer;
    }

    // Nothing is being sent or waiting to be sent now (what waits for a retry or a sign-in
    // does not count). The console's "online wait" steps frames until then.
    bool Idle() const;

    // ---- The outbox: each returns false when it could not be stored (logged).
    // A run's post may carry its replay (base64), which the server needs for its board's top.
    bool QueuePost(const std::string& playerId, const std::string& board, double value, const std::string& replay = "");
    // The latest verdict on a top post of this board by the signed-in player: "pending",
    // "admitted" or "refused" with the refusal's code; none when there was no such post.
    struct Verdict {
        std::string status, code;
        int rank = 0;
    };
    std::optional<Verdict> LatestVerdict(const std::string& board);
    bool QueueEvent(const std::string& name, const nlohmann::json& properties);
    bool QueueProperties(const nlohmann::json& properties);
    std::int64_t Pending();  // rows waiting in the outbox, for every player
    // Makes the worker try the outbox now instead of at its next retry.
    void Flush();

private:
    std::string url_;
    SqliteDatabase mainDb_;    // the main thread's connection
    SqliteDatabase workerDb_;  // the worker's connection
    std::unique_ptr<httplib::Client> client_;  // the worker's

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    bool busy_ = false;               // the worker is running a job or an outbox round
    bool outboxDirty_ = true;
    std::chrono::steady_clock::time_point retryAt_{};  // no outbox round before this
    std::optional<Player> signedIn_;  // who the outbox delivers for
    std::string token_;               // the worker's session token; empty: none
    std::atomic<bool> workerDone_{false};
    std::atomic<bool> closing_{false};
    std::thread worker_;

    void Enqueue(std::function<void()> job);
    void Run();                      // the worker
    ServerAnswer Request(const std::string& method, const std::string& path, const nlohmann::json& body,
                         const std::string& token);
    ServerAnswer SessionRequest(const std::string& method, const std::string& path, const nlohmann::json& body);
    bool RenewSession();             // worker: a new token with the device account
    bool DeliverOutbox();            // worker: false when the server could not take it now
    std::optional<std::pair<std::string, std::string>> Credentials();  // worker: player id, secret
};

}  // namespace fw
