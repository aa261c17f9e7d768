/*
 * Carries a compliance kit's results to its one registered listener and opens and closes the
 * real-name form. Each report is posted to the engine's queue with the listener's address and a
 * weak hold on its life, and the address is used only if that life has lasted until the post runs.
 * What the form submits goes on to the derived kit's SubmitRealName, while closing it unsent ends
 * in a kRealNameFailed report.
 */
#include "platform/services/ComplianceKit.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/AnswerLater.h"
#include "platform/services/RealNameForm.h"

namespace fw {

void ComplianceKit::Initialize(const ComplianceSettings& settings, ComplianceListener* listener) {
    if (settings.gameId.empty()) Log::Write("compliance: the build has no game identifier; the kit runs without one");
    initialized_ = true;
    listener_ = listener;
    listenerLife_ = listener ? listener->ListenerLife() : std::weak_ptr<char>();
}

// Compares addresses first, so a screen that goes away late cannot unregister the listener that
// has taken its place.
void ComplianceKit::RemoveListener(ComplianceListener* listener) {
    if (listener && listener == listener_) {
        listener_ = nullptr;
        listenerLife_.reset();
    }
}

void ComplianceKit::Report(int code, std::string message) {
    ComplianceListener* listener = listener_;
    std::weak_ptr<char> life = listenerLife_;
    if (!listener) return;
    Engine::Current().Queue().Post([listener, life, code, message = std::move(message)] {
        // A listener destroyed or replaced since hears nothing.
        if (!life.expired()) listener->OnComplianceResult(code, message);
    });
}

void ComplianceKit::ReportError(std::string message) {
    Log::Write("compliance: " + message);
    ComplianceListener* listener = listener_;
    std::weak_ptr<char> life = listenerLife_;
    if (!listener) return;
    Engine::Current().Queue().Post([listener, life, message = std::move(message)] {
        if (!life.expired()) listener->OnComplianceError(message);
    });
}

void ComplianceKit::ShowForm() {
    if (form_) return;
    // The form's callbacks capture a bare `this`, so each tests this hold before it touches the
    // kit.
    std::weak_ptr<char> life = life_;
    std::string error;
    GameObject* form = ShowRealNameForm(
        [this, life](const std::string& name, const std::string& idNumber) {
            // The form waits for an answer to its submission, so a kit that is gone still gives it
            // a failure.
            if (life.expired())
                return AnswerLater(ServiceResult<RealNameCheck>::Failure(ServiceErrorCode::NotInitialized, "防沉迷服务已关闭"));
            return SubmitRealName(name, idNumber);
        },
        [this, life] {
            if (life.expired()) return;
            CloseForm();
            Report(ComplianceCode::kRealNameFailed, ComplianceMessage(ComplianceCode::kRealNameFailed));
        },
        error);
    if (!form) {
        ReportError(error);
        return;
    }
    form_ = form;
}

void ComplianceKit::CloseForm() {
    if (GameObject* form = form_.Get()) Destroy(form);
    form_ = Ref<GameObject>();
}

}  // namespace fw
