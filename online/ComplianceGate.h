// The game's one listener of the compliance kit, for the life of the running engine. The
// sign-in screen attaches while it exists and hears every result; once the player is in game
// the gate itself acts on a refusal: it takes the player back to "Login" with the kit's
// message. So a report that arrives late never reaches a destroyed screen, a screen made again
// never registers a second listener, and a minor whose time ends does not play on.
#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/services/ComplianceService.h"

namespace fw {

class LoginIni;

class ComplianceGate final : public ComplianceListener {
public:
    static ComplianceGate& Current();  // made for the running engine on first use

    void Attach(LoginIni* screen);     // held weakly
    void Detach(LoginIni* screen);
    void EnteredGame() { inGame_ = true; }
    void LeftGame() { inGame_ = false; }
    bool InGame() const { return inGame_; }
    // The message a refusal in game left for the sign-in screen; cleared by taking it.
    std::string TakeLeaveMessage();

    void OnComplianceResult(int code, const std::string& message) override;
    void OnComplianceError(const std::string& message) override;

    static constexpr const char* kLoginScene = "Login";

private:
    Ref<LoginIni> screen_;
    bool inGame_ = false;
    std::string leaveMessage_;
};

}  // namespace fw
