/*
 * Decides whether a player may play from the last server answer, carried forward by this machine's
 * steady clock. StartUp fetches that answer and leads to the real-name form or straight to Decide;
 * a form the server accepts ends in Decide too. EnterGame needs the answer already there, and for
 * a minor it starts a tick that reposts itself every frame, sends reports and ends play when the
 * rules refuse. These steps share known_. Coroutines that outlive the kit or the player are
 * stopped by the life token and the generation number, checked after each wait.
 */
#include "platform/services/ServerComplianceService.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace fw {
namespace {

using State = ServerComplianceService::State;
using StateResult = ServiceResult<State>;

constexpr auto kBeatEvery = std::chrono::seconds(30);   // well inside the server's two-minute gap
constexpr auto kBeatRetry = std::chrono::seconds(5);

// The player's part of a server error: the Chinese sentence before the details for the log.
std::string ForPlayer(const std::string& message) { return message.substr(0, message.find(" (")); }

// The compliance state or a play report of the server, read on the worker thread.
StateResult ReadState(const ServerAnswer& answer, const std::string& what) {
    const nlohmann::json& body = answer.body;
    // A missing field reads as null, so the type tests below cover absent and mistyped values
    // alike.
    const auto field = [&body](const char* name) { return body.is_object() && body.contains(name) ? body[name] : nlohmann::json(); };
    if (!answer.Ok() || !field("server_time").is_number_integer() || !field("played_today_seconds").is_number_integer())
        return answer.Ok() ? StateResult::Failure(ServiceErrorCode::Unreachable, "服务器的回答无法读取 (" + what + ")")
                           : StateResult(answer.Error(what));
    State state;
    state.at = ServerComplianceService::Clock::now();
    state.verified = field("verified").is_boolean() && body["verified"].get<bool>();
    if (field("birth_year").is_number_integer() && field("birth_month").is_number_integer())
        state.birth = BirthMonth{body["birth_year"].get<int>(), body["birth_month"].get<int>()};
    state.playedToday = body["played_today_seconds"].get<std::int64_t>();
    const std::int64_t offsetMinutes = field("utc_offset_minutes").is_number_integer() ? body["utc_offset_minutes"].get<std::int64_t>() : 480;
    // Server time is in Unix seconds; shifting it by the offset before building the date gives
    // local fields. With 480 minutes, second 0 becomes 08:00 on 1 January 1970.
    state.serverNow = DateTime::FromFields(1970, 1, 1)->AddSeconds(body["server_time"].get<std::int64_t>() + offsetMinutes * 60);
    return StateResult::Success(std::move(state));
}

std::int64_t SecondsBetween(ServerComplianceService::Clock::time_point from, ServerComplianceService::Clock::time_point to) {
    // Whole seconds, rounded down (1.9 s gives 1), and 0 when `to` is not later, so a stretch
    // never counts negative.
    return to > from ? std::chrono::duration_cast<std::chrono::seconds>(to - from).count() : 0;
}

}  // namespace

ServerComplianceService::ServerComplianceService(std::shared_ptr<ServerLink> link, PlayTimeRules rules)
    : link_(std::move(link)), rules_(std::move(rules)) {}

// ---- The kit's operations

void ServerComplianceService::StartUp(const std::string& playerId, bool /*useStoreSignIn*/) {
    if (!initialized_) {
        ReportError("防沉迷服务未初始化");
        return;
    }
    if (playerId.empty()) {
        Report(ComplianceCode::kNotStarted, ComplianceMessage(ComplianceCode::kNotStarted));
        return;
    }
    // Another player's state must not decide for this one; the same player starting again keeps
    // the last answer until a new one replaces it.
    if (playerId != playerId_) {
        inGame_ = false;
        known_.reset();
    }
    playerId_ = playerId;
    // Raised even for the same player, so an answer to an earlier StartUp can no longer act.
    ++generation_;
    const auto user = link_->SignedIn();
    if (!user || user->userId != playerId) {
        ReportError("请先登录服务器");
        return;
    }
    Spawn(CheckAtServer(life_, generation_));
}

Async<ServiceResult<RealNameCheck>> ServerComplianceService::SubmitRealName(const std::string& name,
                                                                             const std::string& idNumber) {
    Async<ServiceResult<RealNameCheck>> answer;
    if (playerId_.empty()) {
        answer.Complete(ServiceResult<RealNameCheck>::Failure(ServiceErrorCode::NotSignedIn, "请先登录"));
        return answer;
    }
    // The device's date only tells whether the birth date can be real; the age counts on server time.
    const IdentityCheck check = CheckIdentity(name, idNumber, Engine::Current().DateClock().Now());
    if (!check.birth) {
        answer.Complete(ServiceResult<RealNameCheck>::Success(RealNameCheck{false, check.problem}));
        return answer;
    }
    // The number and the name stop here: only the birth year and month go to the server.
    Spawn(SendRealName(life_, generation_, *check.birth, answer));
    return answer;
}

void ServerComplianceService::EnterGame() {
    // Play starts only once the server has answered; a second call while in game must not restart
    // the count.
    if (playerId_.empty() || inGame_ || !known_) return;
    inGame_ = true;
    countingFrom_ = Clock::now();
    // Adults are never limited, so nothing needs reporting.
    if (!IsMinorNow()) return;
    // Due at once: the first tick sends a report, and the next is due 30 seconds after its answer.
    nextBeat_ = countingFrom_;
    ScheduleTick();
}

void ServerComplianceService::LogOut() {
    // Must come before the resets below: IsMinorNow needs known_, and the report carries the old
    // generation, so its answer cannot alter the next player's counter.
    if (inGame_ && IsMinorNow()) Spawn(SendBeat(life_, generation_));  // the time since the last report
    inGame_ = false;
    playerId_.clear();
    known_.reset();
    ++generation_;
    CloseForm();
}

// ---- Speaking to the server (each answer acts on the main thread, unless it is stale)

Task<void> ServerComplianceService::CheckAtServer(std::weak_ptr<char> life, std::uint64_t generation) {
    const StateResult result = co_await link_->Call<State>(ServerLink::Access::Session, "GET", "/v1/me/compliance", nullptr,
                                                           [](const ServerAnswer& a) { return ReadState(a, "compliance"); });
    // The life token is tested first, because generation_ may not be read once the kit is gone.
    if (life.expired() || generation != generation_) co_return;
    if (!result.Ok()) {
        Log::Write("compliance: the server's state could not be read: " + result.Error().message);
        ReportError("无法确认防沉迷状态（" + ForPlayer(result.Error().message) + "）");
        co_return;
    }
    known_ = result.Value();
    if (!known_->verified || !known_->birth) {
        ShowForm();
        co_return;
    }
    Decide();
}

Task<void> ServerComplianceService::SendRealName(std::weak_ptr<char> life, std::uint64_t generation, BirthMonth birth,
                                                 Async<ServiceResult<RealNameCheck>> answer) {
    const nlohmann::json body = {{"verified", true}, {"birth_year", birth.year}, {"birth_month", birth.month}};
    const StateResult result = co_await link_->Call<State>(ServerLink::Access::Session, "PUT", "/v1/me/compliance", body,
                                                           [](const ServerAnswer& a) { return ReadState(a, "real name"); });
    // A stale submission is still completed, so whoever waits for it is not left hanging.
    if (life.expired() || generation != generation_) {
        answer.Complete(ServiceResult<RealNameCheck>::Failure(ServiceErrorCode::NotSignedIn, "请先登录"));
        co_return;
    }
    if (!result.Ok()) {
        // The form stays open: submitting again is the retry.
        Log::Write("compliance: the real-name result was not stored at the server: " + result.Error().message);
        answer.Complete(ServiceResult<RealNameCheck>::Failure(result.Error().code,
                                                              "认证结果未能提交：" + ForPlayer(result.Error().message) + "，请重试"));
        co_return;
    }
    known_ = result.Value();
    CloseForm();
    answer.Complete(ServiceResult<RealNameCheck>::Success(RealNameCheck{true, ""}));
    Decide();
}

Task<void> ServerComplianceService::SendBeat(std::weak_ptr<char> life, std::uint64_t generation) {
    beatInFlight_ = true;
    const StateResult result = co_await link_->Call<State>(ServerLink::Access::Session, "POST", "/v1/me/playtime", nullptr,
                                                           [](const ServerAnswer& a) { return ReadState(a, "play time"); });
    if (life.expired()) co_return;
    // Cleared before the stale check: a report of a previous player would otherwise hold the flag
    // and block the next player's reports.
    beatInFlight_ = false;
    if (generation != generation_ || !known_) co_return;
    if (!result.Ok()) {
        // Counting goes on from the last answer; the time the server missed it credits at the next report.
        Log::Write("compliance: play time was not reported: " + result.Error().message);
        nextBeat_ = Clock::now() + kBeatRetry;
        co_return;
    }
    // Only the counter and the time are taken over; the birth month stays as the check or the
    // form's answer gave it.
    known_->playedToday = result.Value().playedToday;
    known_->serverNow = result.Value().serverNow;
    known_->at = result.Value().at;
    // The new counter already covers play up to this answer. Entering at second 100 with an answer
    // at 103 counts on from 103, so those 3 seconds are not added twice.
    countingFrom_ = std::max(countingFrom_, known_->at);
    nextBeat_ = Clock::now() + kBeatEvery;
}

// ---- Deciding on server time

DateTime ServerComplianceService::ServerNow() const {
    return known_->serverNow.AddSeconds(SecondsBetween(known_->at, Clock::now()));
}

std::int64_t ServerComplianceService::PlayedNow() const {
    if (!inGame_) return known_->playedToday;
    // With 600 seconds on the counter and an answer 20 seconds old, this gives 620; taking the
    // later of the two starting points keeps time before entering the game out.
    return known_->playedToday + SecondsBetween(std::max(countingFrom_, known_->at), Clock::now());
}

bool ServerComplianceService::IsMinorNow() const {
    return known_ && known_->birth && IsMinor(*known_->birth, ServerNow());
}

void ServerComplianceService::Decide() {
    if (!IsMinorNow()) {
        Report(ComplianceCode::kMayPlay, ComplianceMessage(ComplianceCode::kMayPlay));
        return;
    }
    const int code = rules_.Decide(ServerNow(), PlayedNow());
    Report(code, code == ComplianceCode::kMayPlay ? ComplianceMessage(code) : rules_.RefusalMessage(code));
}

// ---- Counting play time

void ServerComplianceService::ScheduleTick() {
    std::weak_ptr<char> life = life_;
    Engine::Current().Queue().Post([this, life] {
        if (!life.expired()) Tick();
    });
}

void ServerComplianceService::Tick() {
    if (!inGame_ || !known_) return;
    // Each frame decides again on the estimate, so a minor is sent out even when no report gets
    // through.
    if (rules_.Decide(ServerNow(), PlayedNow()) != ComplianceCode::kMayPlay) {
        Spawn(SendBeat(life_, generation_));  // the server's counter gets the last stretch too
        // Set before the listener hears of it, so InGame() asked from there already sees the game
        // as over, and the end is reported once.
        inGame_ = false;
        Report(ComplianceCode::kPlayTimeEnded, rules_.RefusalMessage(ComplianceCode::kPlayTimeEnded));
        return;
    }
    if (!beatInFlight_ && Clock::now() >= nextBeat_) Spawn(SendBeat(life_, generation_));
    ScheduleTick();  // work posted while the queue drains runs in the next frame
}

}  // namespace fw
