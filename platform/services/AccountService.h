// The store account as the game reaches it: initialisation with the build's client settings,
// sign-in, the signed-in user and their profile, log-out, and the store's community page.
// Every asynchronous answer arrives on the main thread in a later continuation phase, never
// inside the call that asked for it.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Task.h"
#include "platform/services/OnlineSettings.h"
#include "platform/services/ServiceResult.h"

namespace fw {

// The signed-in store user. `userId` identifies the account at the store and the cloud
// backend; `nickname` is what leaderboards show.
struct AccountUser {
    std::string userId;
    std::string nickname;
};

// The user's profile. `unionId` is the player's cross-game identifier: the compliance kit and
// the analytics service know the player by it.
struct AccountProfile {
    std::string unionId;
    std::string nickname;
};

class AccountService {
public:
    virtual ~AccountService() = default;

    // Starts the store SDK with the build's settings; again is harmless. Every other operation
    // fails with NotInitialized until this succeeded. False when the settings are unusable.
    virtual bool Initialize(const OnlineSettings& settings) = 0;

    // Signs in with the store account (the local store creates the account and its profile on
    // the first sign-in). Signing in while signed in answers the same user.
    virtual Async<ServiceResult<AccountUser>> SignIn() = 0;
    // The signed-in user's profile, fetched from the store; NotSignedIn when nobody is.
    virtual Async<ServiceResult<AccountProfile>> FetchProfile() = 0;
    // The profile fetched last for the signed-in user, without asking the store; none when
    // nobody is signed in or it was never fetched.
    virtual std::optional<AccountProfile> CachedProfile() const = 0;
    // The signed-in user, or none (not an error: nobody is signed in).
    virtual Async<ServiceResult<std::optional<AccountUser>>> CurrentUser() = 0;
    // Signs out. Afterwards CurrentUser answers none until the next SignIn.
    virtual Async<ServiceResult<Done>> LogOut() = 0;

    // Opens the store's community (social feed) page in portrait over the running scene.
    virtual void ShowCommunityPage() = 0;
};

}  // namespace fw
