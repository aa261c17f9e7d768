// The embedded store account: created at the first sign-in, kept across sessions with its
// sign-in state, answering a frame later, and refusing before initialisation.
#include "platform/services/LocalAccountService.h"

#include <gtest/gtest.h>

#include "platform/services/Services.h"
#include "tests/support/Await.h"

namespace fw {
namespace {

// Follows one device through two engine sessions: a refused call before initialisation, then
// sign-in and profile, then a second engine on the same data folder that must report the same
// user.
TEST(LocalAccountService, TheFirstSignInCreatesTheProfileThatLaterSessionsKeep) {
    test::TestEngine t;
    AccountService& account = Services::Account();
    EXPECT_EQ(test::Await(t, account.SignIn())->Error().code, ServiceErrorCode::NotInitialized);
    ASSERT_TRUE(account.Initialize(LoadOnlineSettings()));
    // Nobody signed in is a successful answer holding an empty optional, not an error.
    EXPECT_FALSE(test::Await(t, account.CurrentUser())->Value().has_value());

    // The result is copied out, so it can still be compared after the engine is destroyed below.
    const auto user = *test::Await(t, account.SignIn());
    ASSERT_TRUE(user.Ok()) << user.Error().message;
    const auto profile = *test::Await(t, account.FetchProfile());
    ASSERT_TRUE(profile.Ok());
    EXPECT_EQ(profile.Value().unionId.size(), 32u);
    EXPECT_EQ(profile.Value().nickname, LocalAccountService::NicknameFor(profile.Value().unionId));
    EXPECT_EQ(user.Value().nickname, profile.Value().nickname);
    // FetchProfile fills the cache that CachedProfile reads without waiting.
    EXPECT_EQ(account.CachedProfile()->unionId, profile.Value().unionId);

    // A restart keeps the player signed in, with the same identifiers.
    const std::string device = t.data.Path();
    // The first engine is torn down before another opens the same folder.
    t.engine.reset();
    EngineConfig config;
    config.resourcesDir = test::SourceResources();
    config.dataDir = device;
    auto again = std::make_unique<Engine>(config);
    AccountService& later = Services::Account();
    ASSERT_TRUE(later.Initialize(LoadOnlineSettings()));
    // Await works through the test engine, which is now empty, so the answer is collected by hand.
    // The outer optional tells whether it arrived, the inner one whether a user is signed in. The
    // slot is shared, so the coroutine can write to it whatever happens here.
    auto slot = std::make_shared<std::optional<ServiceResult<std::optional<AccountUser>>>>();
    Spawn([](auto a, auto out) -> Task<void> { *out = co_await a; }(later.CurrentUser(), slot));
    for (int i = 0; i < 5 && !slot->has_value(); ++i) again->Frame(0);
    ASSERT_TRUE((*slot)->Value().has_value());
    EXPECT_EQ((*slot)->Value()->userId, user.Value().userId);
    EXPECT_FALSE(later.CachedProfile().has_value()) << "not fetched in this session";
}

// Logging out ends the session without discarding the account: the profile and its cached copy
// become unavailable, yet signing in again gives the identifier noted before.
TEST(LocalAccountService, LogOutSignsOutUntilTheNextSignIn) {
    test::TestEngine t;
    AccountService& account = Services::Account();
    ASSERT_TRUE(account.Initialize(LoadOnlineSettings()));
    const std::string id = test::Await(t, account.SignIn())->Value().userId;
    ASSERT_TRUE(test::Await(t, account.LogOut())->Ok());
    EXPECT_FALSE(test::Await(t, account.CurrentUser())->Value().has_value());
    EXPECT_EQ(test::Await(t, account.FetchProfile())->Error().code, ServiceErrorCode::NotSignedIn);
    EXPECT_FALSE(account.CachedProfile().has_value());
    EXPECT_EQ(test::Await(t, account.SignIn())->Value().userId, id) << "the same account signs in again";
}

}  // namespace
}  // namespace fw
