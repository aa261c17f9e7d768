// The kit's real-name form ("Prefabs/Compliance/RealNameForm") over the running scene's
// "Canvas", shared by the local and the networked kit: its submit button hands the name and the
// number to `submit` and shows a refusal or an error in the form's problem line (the answer may
// come frames later); its close button calls `close`.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/services/ComplianceService.h"

namespace fw {

class GameObject;

using RealNameSubmit = std::function<Async<ServiceResult<RealNameCheck>>(const std::string& name, const std::string& idNumber)>;

// The form, or null with `error` saying why it could not be shown. The callbacks run on the main
// thread while the form exists; whoever made them checks that it is still alive itself.
GameObject* ShowRealNameForm(RealNameSubmit submit, std::function<void()> close, std::string& error);

}  // namespace fw
