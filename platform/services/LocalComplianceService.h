// The embedded compliance kit that works offline. A player's real-name verification (birth
// year and month only) and their play time per day are kept in
// "<data dir>/compliance/local-compliance.sqlite"; the play-time rules come from
// "Config/Compliance" (PlayTimeRules) and the engine's date clock. The real-name form is an
// in-game panel ("Prefabs/Compliance/RealNameForm") over the running scene's "Canvas".
//
// Play time counts from EnterGame while the player is in game, checked once a frame on the
// main thread: a minor whose allowed time ends is reported kPlayTimeEnded once and counting
// stops. A clock set back counts nothing; a clock moved forward counts the time it skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/services/ComplianceKit.h"
#include "platform/services/PlayTimeRules.h"
#include "platform/services/RealNameCheck.h"
#include "platform/services/SqliteDatabase.h"
#include "platform/time/DateTime.h"

namespace fw {

class GameObject;

class LocalComplianceService final : public ComplianceKit {
public:
    LocalComplianceService(std::string dataDir, PlayTimeRules rules);
    ~LocalComplianceService() override;

    void StartUp(const std::string& playerId, bool useStoreSignIn) override;
    Async<ServiceResult<RealNameCheck>> SubmitRealName(const std::string& name, const std::string& idNumber) override;
    void EnterGame() override;
    void LogOut() override;

    const PlayTimeRules& Rules() const { return rules_; }
    // What the kit holds of a player: none before their verification.
    std::optional<BirthMonth> VerifiedBirth(const std::string& playerId);
    std::int64_t PlayedSeconds(const std::string& playerId, DateTime day);  // counted so far that day
    bool InGame() const { return inGame_; }

private:
    SqliteDatabase db_;
    PlayTimeRules rules_;
    std::string playerId_;
    bool inGame_ = false;
    DateTime lastTick_;
    std::int64_t unsavedSeconds_ = 0;  // counted but not yet written

    void Decide();                               // the code for playerId_ now, reported
    bool IsMinorNow();
    void Tick();                                 // once a frame while in game
    void ScheduleTick();
    void Count(DateTime now);                    // adds the time since lastTick_ to today
    void SavePlayTime(DateTime now);
    bool AddPlayedSeconds(const std::string& day, std::int64_t seconds);
};

}  // namespace fw
