/*
 * Keeps the offline store account in a single database row and answers the account calls from it.
 * Signing in creates the row the first time and afterwards only raises its signed-in flag; logging
 * out lowers the flag and keeps the identifiers, so the next sign-in finds the same player.
 * Initialize has to succeed first, or the asynchronous calls answer NotInitialized. The row is
 * read again for each call, and only the last fetched profile is held in memory.
 */
#include "platform/services/LocalAccountService.h"

#include <cctype>
#include <random>

#include <sqlite3.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/AnswerLater.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kCanvas = "Canvas";
const char* const kCommunityTemplate = "Prefabs/Store/CommunityPage";
const char* const kClosePath = "Panel/Close";
const char* const kNicknamePrefix = "玩家";
constexpr std::size_t kNicknameTail = 6;
// Counts of random bytes; each byte becomes two hex digits, so a user id has 16 characters and a
// union id 32.
constexpr int kUserIdBytes = 8, kUnionIdBytes = 16;

// The CHECK together with the primary key allows one row at most, which is what makes this one
// account per database.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS account ("
    "  slot INTEGER PRIMARY KEY CHECK (slot = 1),"
    "  user_id TEXT NOT NULL, union_id TEXT NOT NULL, nickname TEXT NOT NULL,"
    "  signed_in INTEGER NOT NULL, created_at TEXT NOT NULL)";
const char* const kSelect = "SELECT user_id, union_id, nickname, signed_in FROM account WHERE slot = 1";
// signed_in is written as 1 because an account is only ever created in the course of signing in.
const char* const kInsert =
    "INSERT INTO account (slot, user_id, union_id, nickname, signed_in, created_at) VALUES (1, ?1, ?2, ?3, 1, ?4)";
const char* const kSetSignedIn = "UPDATE account SET signed_in = ?1 WHERE slot = 1";

// Identifiers come from the operating system's randomness, never the game's seeded generator:
// two players must not share one, and signing in must not shift a run's random draws.
std::string RandomHex(int bytes) {
    static const char* const digits = "0123456789abcdef";
    std::random_device device;
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        // Only the low byte of each draw is used, split into its two halves: 0xA7 gives 'a' and
        // then '7'.
        const unsigned v = device() & 0xFFu;
        out += digits[v >> 4];
        out += digits[v & 0xFu];
    }
    return out;
}

}  // namespace

LocalAccountService::LocalAccountService(std::string dataDir)
    : db_(dataDir + "/store/local-store.sqlite", "account", {kCreateTable}) {}

bool LocalAccountService::Initialize(const OnlineSettings& settings) {
    if (settings.clientId.empty()) {
        Log::Write("account: the build has no client identifier (Config/Online ClientId); sign-in is off");
        return false;
    }
    initialized_ = true;
    return true;
}

// A union id ending in "3fa9c2" gives "玩家3FA9C2"; an id of six characters or fewer is used whole.
// The cast to unsigned char is needed because std::toupper is undefined for negative values.
std::string LocalAccountService::NicknameFor(const std::string& unionId) {
    std::string tail = unionId.size() > kNicknameTail ? unionId.substr(unionId.size() - kNicknameTail) : unionId;
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return kNicknamePrefix + tail;
}

std::optional<LocalAccountService::Account> LocalAccountService::Load() {
    SqliteStatement select(db_.Handle(), kSelect);
    if (!select.Ready()) return std::nullopt;
    if (select.Step() != SQLITE_ROW) return std::nullopt;
    Account a;
    a.userId = select.ColumnText(0);
    a.unionId = select.ColumnText(1);
    a.nickname = select.ColumnText(2);
    a.signedIn = select.ColumnInt64(3) != 0;
    return a;
}

// An UPDATE that matches no row still succeeds in SQLite, so both callers make sure through Load
// that there is an account first.
bool LocalAccountService::SetSignedIn(bool signedIn) {
    SqliteStatement update(db_.Handle(), kSetSignedIn);
    if (update.Bind(1, std::int64_t{signedIn ? 1 : 0}) && update.Run()) return true;
    db_.Report("the sign-in state was not recorded: " + update.Error());
    return false;
}

Async<ServiceResult<AccountUser>> LocalAccountService::SignIn() {
    using R = ServiceResult<AccountUser>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "商店服务未初始化"));
    // Checked apart from Load, which returns nothing both for a missing row and for a failed read;
    // a database that did not open must not look like a first sign-in.
    if (!db_.Handle()) return AnswerLater(R::Failure(ServiceErrorCode::Storage, "本地账号无法读取"));
    std::optional<Account> account = Load();
    if (!account) {
        Account made;
        made.userId = RandomHex(kUserIdBytes);
        made.unionId = RandomHex(kUnionIdBytes);
        made.nickname = NicknameFor(made.unionId);
        // Should Load have come back empty because of a read error, the primary key on slot
        // refuses this insert, so an existing account is never overwritten.
        SqliteStatement insert(db_.Handle(), kInsert);
        const bool stored = insert.Bind(1, made.userId) && insert.Bind(2, made.unionId) && insert.Bind(3, made.nickname) &&
                            insert.Bind(4, Engine::Current().DateClock().Now().ToString()) && insert.Run();
        if (!stored) {
            db_.Report("the new account was not stored: " + insert.Error());
            return AnswerLater(R::Failure(ServiceErrorCode::Storage, "本地账号无法创建"));
        }
        Log::Write("account: a new local account was created for this data folder");
        // From here a new account and a returning one share the same success answer.
        account = made;
    } else if (!account->signedIn && !SetSignedIn(true)) {
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, "本地账号无法登录"));
    }
    return AnswerLater(R::Success(AccountUser{account->userId, account->nickname}));
}

Async<ServiceResult<AccountProfile>> LocalAccountService::FetchProfile() {
    using R = ServiceResult<AccountProfile>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "商店服务未初始化"));
    const std::optional<Account> account = Load();
    if (!account || !account->signedIn) return AnswerLater(R::Failure(ServiceErrorCode::NotSignedIn, "尚未登录"));
    // This is the only place that fills the cache, so CachedProfile stays empty after a sign-in
    // until a profile has been fetched.
    cachedProfile_ = AccountProfile{account->unionId, account->nickname};
    return AnswerLater(R::Success(*cachedProfile_));
}

std::optional<AccountProfile> LocalAccountService::CachedProfile() const { return cachedProfile_; }

Async<ServiceResult<std::optional<AccountUser>>> LocalAccountService::CurrentUser() {
    using R = ServiceResult<std::optional<AccountUser>>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "商店服务未初始化"));
    const std::optional<Account> account = Load();
    // Nobody signed in is a valid answer here, a success holding no user, whereas FetchProfile
    // treats it as the NotSignedIn failure.
    if (!account || !account->signedIn) return AnswerLater(R::Success(std::nullopt));
    return AnswerLater(R::Success(AccountUser{account->userId, account->nickname}));
}

Async<ServiceResult<Done>> LocalAccountService::LogOut() {
    using R = ServiceResult<Done>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "商店服务未初始化"));
    // Dropped before the database is touched, so the cached profile is gone even when recording
    // the sign-out fails.
    cachedProfile_.reset();
    // With no account on record there is no flag to lower, and logging out simply succeeds.
    if (Load() && !SetSignedIn(false)) return AnswerLater(R::Failure(ServiceErrorCode::Storage, "本地账号无法登出"));
    return AnswerLater(R::Success(Done{}));
}

void LocalAccountService::ShowCommunityPage() {
    if (communityPage_) return;
    GameObject* canvas = Find(kCanvas);
    if (!canvas) {
        Log::Write(std::string("account: no \"") + kCanvas + "\" in the scene to show the community page on");
        return;
    }
    const Prefab pageTemplate = Resources::LoadTemplate(kCommunityTemplate);
    GameObject* page = pageTemplate ? Instantiate(pageTemplate, canvas->transform()) : nullptr;
    if (!page) {
        Log::Write(std::string("account: the community page ") + kCommunityTemplate + " is missing");
        return;
    }
    communityPage_ = page;
    if (Transform* close = page->transform().Find(kClosePath))
        if (Button* button = close->gameObject().GetComponent<Button>()) {
            Ref<GameObject> pageRef(page);
            // The handler holds the page through a Ref and not through the service, so it works
            // without the service and does nothing once the page is gone.
            button->AddListener([pageRef] {
                if (GameObject* p = pageRef.Get()) Destroy(p);
            });
        }
}

}  // namespace fw
