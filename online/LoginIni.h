// The sign-in screen of the scene "Login": it starts the online services, signs the player in
// with the store account, runs the compliance check for the profile's union id and, when the
// kit reports 500, opens "StartGameScene". One sign-in at a time: the sign-in button is off
// while one is pending, and 500 acts once.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "platform/services/AccountService.h"

namespace fw {

template <class T>
class Fields;
class Button;
class Text;

class LoginIni : public Component {
public:
    Ref<Button> LoginButton;                 // starts the sign-in (scene)
    Ref<Button> FCMButton;                   // retries the compliance check (scene)
    int code = 0;                            // the last code the kit reported
    std::string unionid;                     // the player's union id from the store profile
    Ref<Text> label;                         // the status line (scene)
    std::optional<AccountUser> currentUser;  // the signed-in user, or none
    std::string StartScene = "StartGameScene";

    void Awake() override;
    void OnDestroy() override;

    void FCMIni();          // starts the kit with the game as its one listener
    void OnLoginClicked();  // the sign-in button
    void TryFCM();          // the retry button
    void CheckLogin();      // resumes a sign-in the store still holds
    void StartLogin();      // the same as CheckLogin
    void Privacy();         // opens the privacy policy

    // From the compliance gate.
    void OnComplianceResult(int code, const std::string& message);
    void OnComplianceError(const std::string& message);

    bool Pending() const { return pending_; }  // a sign-in or check is under way
    bool Entering() const { return entering_; }  // 500 came: the start scene is loading

    static void Describe(Fields<LoginIni>& f);

private:
    bool pending_ = false;
    bool entering_ = false;

    void SetPending(bool pending);
    void SetLabel(const std::string& text);
    void StartCompliance();
    static Task<void> SignIn(Ref<LoginIni> self);
    static Task<void> Resume(Ref<LoginIni> self);
};

}  // namespace fw
