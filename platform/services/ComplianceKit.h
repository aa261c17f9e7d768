// What both compliance kits (the local one and the one on the game server) share: the one weakly
// held listener, reports posted to the next continuation phase so a listener destroyed meanwhile
// hears nothing, and the real-name form whose submission goes to the kit's own SubmitRealName.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/services/ComplianceService.h"

namespace fw {

class GameObject;

class ComplianceKit : public ComplianceService {
public:
    void Initialize(const ComplianceSettings& settings, ComplianceListener* listener) override;
    void RemoveListener(ComplianceListener* listener) override;

    GameObject* Form() const { return form_.Get(); }  // the real-name form while it is open

protected:
    bool initialized_ = false;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);  // callbacks' hold on this kit

    void Report(int code, std::string message);  // to the listener, in the next continuation phase
    void ReportError(std::string message);       // logged, then to the listener likewise
    void ShowForm();
    void CloseForm();

private:
    ComplianceListener* listener_ = nullptr;
    std::weak_ptr<char> listenerLife_;
    Ref<GameObject> form_;
};

}  // namespace fw
