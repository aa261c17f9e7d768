// The embedded store account that works offline: one player per data folder, whose profile (a
// random user id and union id, and a nickname) is created at the first sign-in and kept in the
// local store's database ("<data dir>/store/local-store.sqlite", table "account"), together
// with whether the player is signed in, so a restart keeps the sign-in. The community page is
// an in-game panel ("Prefabs/Store/CommunityPage").
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/services/AccountService.h"
#include "platform/services/SqliteDatabase.h"

namespace fw {

class GameObject;

class LocalAccountService final : public AccountService {
public:
    explicit LocalAccountService(std::string dataDir);

    bool Initialize(const OnlineSettings& settings) override;
    Async<ServiceResult<AccountUser>> SignIn() override;
    Async<ServiceResult<AccountProfile>> FetchProfile() override;
    std::optional<AccountProfile> CachedProfile() const override;
    Async<ServiceResult<std::optional<AccountUser>>> CurrentUser() override;
    Async<ServiceResult<Done>> LogOut() override;
    void ShowCommunityPage() override;

    // "玩家" and the last six characters of the union id, upper case.
    static std::string NicknameFor(const std::string& unionId);

private:
    struct Account {
        std::string userId, unionId, nickname;
        bool signedIn = false;
    };

    SqliteDatabase db_;
    bool initialized_ = false;
    std::optional<AccountProfile> cachedProfile_;
    Ref<GameObject> communityPage_;

    std::optional<Account> Load();  // the account on record; none when there is none or it cannot be read
    bool SetSignedIn(bool signedIn);
};

}  // namespace fw
