/*
 * Passes each compliance report to whoever can act on it. An attached sign-in screen comes first;
 * without one, a refusal in game keeps its message and loads the login scene, where
 * TakeLeaveMessage hands it over once. Any other report is only logged.
 */
#include "online/ComplianceGate.h"

#include <cstdint>
#include <memory>

#include "online/LoginIni.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace fw {

ComplianceGate& ComplianceGate::Current() {
    static std::unique_ptr<ComplianceGate> gate;
    static std::uint64_t engineId = 0;
    // A new engine id replaces the gate, so no screen, in-game flag or message carries over from
    // an earlier engine.
    if (!gate || engineId != Engine::Current().Id()) {
        gate = std::make_unique<ComplianceGate>();
        engineId = Engine::Current().Id();
    }
    return *gate;
}

void ComplianceGate::Attach(LoginIni* screen) { screen_ = Ref<LoginIni>(screen); }

void ComplianceGate::Detach(LoginIni* screen) {
    // Only the attached screen can clear the link, so an old screen detaching late does not cut
    // off its successor.
    if (screen_.Get() == screen) screen_ = Ref<LoginIni>();
}

std::string ComplianceGate::TakeLeaveMessage() {
    std::string message;
    message.swap(leaveMessage_);
    return message;
}

void ComplianceGate::OnComplianceResult(int code, const std::string& message) {
    if (LoginIni* screen = screen_.Get()) {
        screen->OnComplianceResult(code, message);
        return;
    }
    if (inGame_ && IsComplianceRefusal(code)) {
        Log::Write("compliance: code " + std::to_string(code) + " in game; back to " + kLoginScene);
        // Cleared before the load, so a second refusal arriving before a screen attaches is only
        // logged and neither reloads the scene nor replaces the message.
        inGame_ = false;
        leaveMessage_ = message;
        SceneManager::LoadScene(kLoginScene);
        return;
    }
    Log::Write("compliance: code " + std::to_string(code) + " with no sign-in screen to show it");
}

void ComplianceGate::OnComplianceError(const std::string& message) {
    if (LoginIni* screen = screen_.Get()) {
        screen->OnComplianceError(message);
        return;
    }
    Log::Write("compliance: error with no sign-in screen to show it: " + message);
}

}  // namespace fw
