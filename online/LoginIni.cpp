/*
 * Takes the player from the sign-in button to the start scene through a chain of asynchronous
 * answers. A press runs the SignIn coroutine: store account, then profile, then the compliance
 * kit, whose answer comes back through ComplianceGate to OnComplianceResult or OnComplianceError.
 * CheckLogin joins the same chain from a sign-in the store still holds, and TryFCM repeats just
 * its last step. pending_ blocks a second start while a chain runs; entering_ blocks new starts
 * and repeated answers once play is allowed.
 */
#include "online/LoginIni.h"

#include "online/ComplianceGate.h"
#include "online/OnlineSetup.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Widgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kSignedIn = "登陆成功";
const char* const kNotSignedIn = "请先登录";
const char* const kKitError = "防沉迷服务出错：";
const char* const kRetry = "，请重试";

std::string LoginError(const ServiceError& error) {
    return "Login Error:" + std::to_string(error.Code()) + " message:" + error.message;
}

}  // namespace

// ---- Creation

void LoginIni::Awake() {
    // The retry button stays off until a check has failed in a way that a retry can answer.
    if (Button* retry = FCMButton.Get()) retry->interactable = false;
    InitCloud();
    InitStoreSdk();
    FCMIni();
    // The listeners capture a Ref instead of `this`, so a press that outlives the screen resolves
    // to null and does nothing.
    Ref<LoginIni> self(this);
    if (Button* login = LoginButton.Get())
        login->AddListener([self] {
            if (LoginIni* s = self.Get()) s->OnLoginClicked();
        });
    if (Button* retry = FCMButton.Get())
        retry->AddListener([self] {
            if (LoginIni* s = self.Get()) s->TryFCM();
        });
    // Sent back from the game: say why.
    const std::string why = ComplianceGate::Current().TakeLeaveMessage();
    if (!why.empty()) SetLabel(why);
}

// The gate outlives this screen, so it must let go of the pointer that FCMIni gave it.
void LoginIni::OnDestroy() { ComplianceGate::Current().Detach(this); }

void LoginIni::FCMIni() {
    ComplianceSettings settings;
    settings.gameId = BuildSettings().clientId;
    settings.timeLimit = true;
    settings.paymentLimit = true;
    settings.showSwitchAccount = false;
    ComplianceGate& gate = ComplianceGate::Current();
    // Attached before Initialize, so that whatever the kit reports while starting already has a
    // screen to reach.
    gate.Attach(this);
    gate.LeftGame();  // the sign-in screen is not the game
    Services::Compliance().Initialize(settings, &gate);
}

// ---- Button actions

void LoginIni::OnLoginClicked() {
    if (pending_ || entering_) {
        Log::Write("LoginIni: a sign-in is already under way");
        return;
    }
    SetPending(true);
    Spawn(SignIn(Ref<LoginIni>(this)));
}

// Repeats the compliance check without a new store sign-in, so it needs the union id that an
// earlier sign-in left behind.
void LoginIni::TryFCM() {
    if (unionid.empty()) {
        SetLabel(kNotSignedIn);
        return;
    }
    if (pending_ || entering_) return;
    if (Button* retry = FCMButton.Get()) retry->interactable = false;
    SetPending(true);
    StartCompliance();
}

// Unlike SignIn, a resume that finds no user or no profile leaves the label alone: it writes at
// most a log line and frees the button.
void LoginIni::CheckLogin() {
    if (pending_ || entering_) return;
    SetPending(true);
    Spawn(Resume(Ref<LoginIni>(this)));
}

void LoginIni::StartLogin() { CheckLogin(); }

void LoginIni::Privacy() {
    const std::string& url = BuildSettings().privacyUrl;
    if (url.empty()) {
        Log::Write("LoginIni: the build has no privacy-policy address");
        SetLabel("隐私政策地址未配置");
        return;
    }
    Application::OpenURL(url);
}

// ---- The sign-in

Task<void> LoginIni::SignIn(Ref<LoginIni> self) {
    const ServiceResult<AccountUser> user = co_await Services::Account().SignIn();
    LoginIni* s = self.Get();
    if (!s) co_return;  // the screen went while the store answered
    if (!user.Ok()) {
        s->SetLabel(LoginError(user.Error()));
        s->SetPending(false);
        Log::Write("LoginIni: sign-in failed: " + user.Error().message);
        co_return;
    }
    s->currentUser = user.Value();
    s->SetLabel(kSignedIn);
    const ServiceResult<AccountProfile> profile = co_await Services::Account().FetchProfile();
    // Looked up again after each co_await, because the pointer taken before the wait may belong to
    // a destroyed screen.
    s = self.Get();
    if (!s) co_return;
    if (!profile.Ok()) {
        s->SetLabel(LoginError(profile.Error()));
        s->SetPending(false);
        Log::Write("LoginIni: the profile could not be fetched: " + profile.Error().message);
        co_return;
    }
    // Stored first, since StartCompliance passes this member to the kit. pending_ stays on here;
    // the kit's answer is what clears it.
    s->unionid = profile.Value().unionId;
    s->StartCompliance();
}

Task<void> LoginIni::Resume(Ref<LoginIni> self) {
    const auto user = co_await Services::Account().CurrentUser();
    LoginIni* s = self.Get();
    if (!s) co_return;
    // Two cases share this exit: a failed read, which is logged, and a good answer with nobody
    // signed in, which is not.
    if (!user.Ok() || !user.Value()) {
        if (!user.Ok()) Log::Write("LoginIni: the signed-in user could not be read: " + user.Error().message);
        s->SetPending(false);
        co_return;
    }
    s->currentUser = *user.Value();
    // A cached profile saves a request; without one the profile is fetched, and a failed fetch
    // ends the resume.
    std::optional<AccountProfile> profile = Services::Account().CachedProfile();
    if (!profile) {
        const ServiceResult<AccountProfile> fetched = co_await Services::Account().FetchProfile();
        s = self.Get();
        if (!s) co_return;
        if (!fetched.Ok()) {
            Log::Write("LoginIni: the profile could not be fetched: " + fetched.Error().message);
            s->SetPending(false);
            co_return;
        }
        profile = fetched.Value();
    }
    s->unionid = profile->unionId;
    s->StartCompliance();
}

void LoginIni::StartCompliance() { Services::Compliance().StartUp(unionid, /*useStoreSignIn=*/true); }

// ---- What the kit reports

void LoginIni::OnComplianceResult(int reported, const std::string& message) {
    // Recorded before the guard, so `code` follows late reports too, even when nothing else reacts
    // to them.
    code = reported;
    if (entering_) return;  // 500 acted already
    if (reported == ComplianceCode::kMayPlay) {
        // Set before the calls below, so a second 500, even one reported from inside EnterGame,
        // stops at the guard above and the scene loads once. pending_ is not cleared, which keeps
        // the sign-in button off during the load.
        entering_ = true;
        SetLabel(message.empty() ? ComplianceMessage(reported) : message);
        Services::Compliance().EnterGame();
        Services::Analytics().SetPlayer(unionid);
        ComplianceGate::Current().EnteredGame();
        SceneManager::LoadSceneAsync(StartScene);
        return;
    }
    if (reported == ComplianceCode::kRealNameFailed) {
        SetLabel(message.empty() ? ComplianceMessage(reported) : message);
        // The account is known and just the check failed, so the player may repeat the check
        // alone.
        if (Button* retry = FCMButton.Get()) retry->interactable = true;
        SetPending(false);
        return;
    }
    if (IsComplianceRefusal(reported)) {
        // A refusal frees the sign-in button but does not turn the retry on. The kit's own text
        // wins over the built-in one when it has any.
        SetLabel(message.empty() ? ComplianceMessage(reported) : message);
        SetPending(false);
        return;
    }
    Log::Write("LoginIni: compliance code " + std::to_string(reported) + " recorded");
}

void LoginIni::OnComplianceError(const std::string& message) {
    Log::Write("LoginIni: compliance error: " + message);
    if (entering_) return;
    SetLabel(kKitError + message + kRetry);
    // An error can arrive before anyone has signed in; with no union id TryFCM could just ask for
    // a sign-in, so the retry stays off.
    if (Button* retry = FCMButton.Get()) retry->interactable = !unionid.empty();
    SetPending(false);
}

// ---- Helpers

void LoginIni::SetPending(bool pending) {
    // The flag and the button change together here; setting pending_ directly would leave the
    // button out of step with it.
    pending_ = pending;
    if (Button* login = LoginButton.Get()) login->interactable = !pending;
}

void LoginIni::SetLabel(const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

void LoginIni::Describe(Fields<LoginIni>& f) {
    f.Field("LoginButton", &LoginIni::LoginButton)
        .Field("FCMButton", &LoginIni::FCMButton)
        .Field("code", &LoginIni::code)
        .Field("unionid", &LoginIni::unionid)
        .Field("label", &LoginIni::label)
        .Field("StartScene", &LoginIni::StartScene)
        .Derived("Pending", &LoginIni::pending_)
        .Derived("Entering", &LoginIni::entering_)
        .Method("OnLoginClicked", &LoginIni::OnLoginClicked)
        .Method("TryFCM", &LoginIni::TryFCM)
        .Method("CheckLogin", &LoginIni::CheckLogin)
        .Method("StartLogin", &LoginIni::StartLogin)
        .Method("Privacy", &LoginIni::Privacy);
}

}  // namespace fw
