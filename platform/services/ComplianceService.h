// The play-time compliance kit as the game reaches it: it verifies the player's real name and,
// for minors, decides whether and how long they may play. Results come through the listener the
// game registers at Initialize: a code (ComplianceCode) and a message for the player. The kit
// holds its listener weakly, like the advertisement service: a listener that is destroyed or
// stopped listening hears nothing of what is still on its way, and Initialize with another
// listener replaces the earlier one, so a screen made again never gets the results twice.
// Every result arrives on the main thread in a later continuation phase, never inside the call.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Task.h"
#include "platform/services/ServiceResult.h"

namespace fw {

// The result codes the game reacts to. 500 and 9002 are the kit's own; the refusals (1xxx) are
// ours, each with a fixed Chinese message (ComplianceMessage) the game shows as it comes.
namespace ComplianceCode {
constexpr int kMayPlay = 500;             // the player may play now
constexpr int kRealNameFailed = 9002;     // real-name verification was not completed
constexpr int kOutsideHours = 1030;       // a minor outside the allowed days and hours
constexpr int kDailyLimitReached = 1040;  // a minor whose play time for today is used up
constexpr int kPlayTimeEnded = 1050;      // a minor in game whose allowed time just ended: leave the game
constexpr int kNotStarted = 1060;         // StartUp without a player identifier
}  // namespace ComplianceCode

// The player-facing text of a code above (the same for every implementation); "" for others.
const char* ComplianceMessage(int code);
// True for the refusals: the player may not (or no longer) play.
bool IsComplianceRefusal(int code);

struct ComplianceSettings {
    std::string gameId;             // the build's client identifier
    bool timeLimit = true;          // apply the play-time rules to minors
    bool paymentLimit = true;       // apply the spending rules to minors (the game sells nothing)
    bool showSwitchAccount = false; // the kit's own account-switch button
};

// What the kit reports. The weak hold works like AdListener's.
class ComplianceListener {
public:
    ComplianceListener() = default;
    ComplianceListener(const ComplianceListener&) = delete;
    ComplianceListener& operator=(const ComplianceListener&) = delete;
    virtual ~ComplianceListener() = default;

    virtual void OnComplianceResult(int code, const std::string& message) = 0;
    // The kit could not do what was asked (storage, network); the player may try again.
    virtual void OnComplianceError(const std::string& message) = 0;

    void StopListening() { life_ = std::make_shared<char>(0); }  // drops what is on its way now
    std::weak_ptr<char> ListenerLife() const { return life_; }

private:
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// The outcome of one real-name form submission.
struct RealNameCheck {
    bool accepted = false;  // the identity passed; the check goes on with the player's age
    std::string problem;    // why not, in Chinese, for the form to show ("身份证号码校验位不正确")
};

class ComplianceService {
public:
    virtual ~ComplianceService() = default;

    // Starts the kit and makes `listener` the one that hears results (weakly held; null hears
    // nothing). Again with another listener replaces the first.
    virtual void Initialize(const ComplianceSettings& settings, ComplianceListener* listener) = 0;
    // Forgets `listener` if it is the registered one.
    virtual void RemoveListener(ComplianceListener* listener) = 0;

    // Begins the check for the player known by `playerId` (the store profile's union id).
    // A player without a verified real name first gets the kit's real-name form over the
    // running scene; the result (500, 9002 or a refusal) comes through the listener later.
    virtual void StartUp(const std::string& playerId, bool useStoreSignIn) = 0;
    // The real-name form's submission: a name and an 18-character resident identity number.
    // Only the birth year and month are kept, never the number or the name. An accepted
    // identity continues the check (the listener hears 500 or a refusal); a refused one leaves
    // the form open with `problem`. Closing the form unsent reports 9002.
    virtual Async<ServiceResult<RealNameCheck>> SubmitRealName(const std::string& name,
                                                               const std::string& idNumber) = 0;
    // The player entered the game: play time counts from now. When a minor's allowed time ends
    // while in game, the listener hears kPlayTimeEnded (once).
    virtual void EnterGame() = 0;
    // Forgets the player: play time stops counting, results stop until the next StartUp.
    virtual void LogOut() = 0;
};

}  // namespace fw
