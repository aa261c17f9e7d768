// The compliance kit of a game started with `--server`: the player's real-name result (birth
// year and month only) lives on forkway-server, and a minor's allowed days and hours and daily
// limit are decided on the server's clock and the server's play-time counter, so moving the
// device's clock gains nothing. The rules themselves are the build's ("Config/Compliance").
//
// While a minor is in game the kit reports play to the server every half minute (the server
// credits the time between reports as it measured it) and checks once a frame, on the last
// server time and counter plus the time elapsed since on the machine's steady clock, whether the
// allowed time ended; then the listener hears kPlayTimeEnded once.
//
// Without the server: a check at StartUp or a real-name submission that cannot reach it is
// reported as an error the player can retry (nobody enters on a guess, and nothing is kept
// that would lock anybody out later). A minor already in game plays on by the estimate above
// and is sent out when it says the time is up, while the reports are tried again.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/services/ComplianceKit.h"
#include "platform/services/PlayTimeRules.h"
#include "platform/services/RealNameCheck.h"
#include "platform/services/ServerLink.h"
#include "platform/time/DateTime.h"

namespace fw {

class GameObject;

class ServerComplianceService final : public ComplianceKit {
public:
    using Clock = std::chrono::steady_clock;

    // The server's view of one player, as of `at` on this machine's steady clock.
    struct State {
        bool verified = false;
        std::optional<BirthMonth> birth;
        std::int64_t playedToday = 0;  // seconds, on the server's counter
        DateTime serverNow;            // the server's local time (its play-time day)
        Clock::time_point at;
    };

    ServerComplianceService(std::shared_ptr<ServerLink> link, PlayTimeRules rules);

    void StartUp(const std::string& playerId, bool useStoreSignIn) override;
    Async<ServiceResult<RealNameCheck>> SubmitRealName(const std::string& name, const std::string& idNumber) override;
    void EnterGame() override;
    void LogOut() override;

    bool InGame() const { return inGame_; }

private:
    std::shared_ptr<ServerLink> link_;
    PlayTimeRules rules_;
    std::string playerId_;
    std::uint64_t generation_ = 0;  // a new player or a log-out makes answers still on their way stale
    std::optional<State> known_;    // the latest server answer for playerId_
    bool inGame_ = false;
    Clock::time_point countingFrom_;
    bool beatInFlight_ = false;
    Clock::time_point nextBeat_;

    Task<void> CheckAtServer(std::weak_ptr<char> life, std::uint64_t generation);
    Task<void> SendRealName(std::weak_ptr<char> life, std::uint64_t generation, BirthMonth birth,
                            Async<ServiceResult<RealNameCheck>> answer);
    Task<void> SendBeat(std::weak_ptr<char> life, std::uint64_t generation);
    void Decide();
    bool IsMinorNow() const;
    DateTime ServerNow() const;        // the last server time plus the steady time since
    std::int64_t PlayedNow() const;    // the server's counter plus what was played since it answered
    void ScheduleTick();
    void Tick();
};

}  // namespace fw
