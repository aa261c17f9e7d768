/*
 * Carries the game's account, cloud, analytics and compliance calls to the server through one
 * ServerLink that the provider shares among an engine's services. Writes (posts, events,
 * properties) are checked or reshaped here and then put in the link's outbox, so their success
 * means "kept for sending", not "taken by the server". Reads go out as a ServerLink::Call with a
 * converter that turns the JSON answer into the game's types. Those converters run on the link's
 * worker thread after the calling method has returned, so they capture values and touch no member.
 * The account and cloud services refuse most calls until Initialize has run, and refusals come
 * back as ordinary Async failures.
 */
#include "platform/services/ServerServices.h"

#include <cmath>
#include <random>
#include <regex>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/AnswerLater.h"
#include "platform/services/Leaderboards.h"
#include "platform/services/LocalAccountService.h"
#include "platform/services/PlayTimeRules.h"
#include "platform/services/ServerComplianceService.h"
#include "platform/text/Base64.h"

namespace fw {
namespace {

// GetRanking's refusal text spells this number out, so the two have to change together.
constexpr int kTopMax = 100;  // the most the server lists at once

// Guards text that becomes a segment of a request path. regex_match must cover the whole text, so
// a '/', '?' or '.' anywhere refuses it: "notice_1" passes, "a/b" does not, nor does an empty name
// or one of 65 characters.
bool IsPlainName(const std::string& text) {
    static const std::regex plain("[A-Za-z0-9_-]{1,64}");
    return std::regex_match(text, plain);
}

// Wraps a refusal made before any request in the same Async form as a server answer, so callers
// have one way of handling both.
template <class T>
Async<ServiceResult<T>> Fail(ServiceErrorCode code, std::string message) {
    return AnswerLater(ServiceResult<T>::Failure(code, std::move(message)));
}

// A JSON object text as it came, or the text kept whole under "raw" when it is not one.
nlohmann::json PropertiesObject(const std::string& text) {
    // With exceptions turned off, text that does not parse yields a discarded value, which is not
    // an object and so falls through to "raw". Valid JSON of another kind goes the same way: [1,2]
    // becomes {"raw":"[1,2]"}.
    nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (object.is_object()) return object;
    return nlohmann::json{{"raw", text}};
}

// Each digit is the low four bits of one random draw, so 11 gives 'B'. Six of them make 16^6,
// about 16.8 million tails; nothing here checks that a tail is unused.
std::string RandomNicknameTail() {
    std::random_device device;
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string tail;
    for (int i = 0; i < 6; ++i) tail += hex[device() & 15];
    return tail;
}

}  // namespace

bool IsServerUrl(const std::string& url) {
    static const std::regex form("https?://[A-Za-z0-9.:\\[\\]-]+/?");
    return std::regex_match(url, form);
}

// ---- Account

ServerAccountService::ServerAccountService(std::shared_ptr<ServerLink> link, std::shared_ptr<AccountService> local)
    : link_(std::move(link)), local_(std::move(local)) {}

// The local service is initialised too because ShowCommunityPage is handed on to it. Its result
// does not decide this one, which is true in every case.
bool ServerAccountService::Initialize(const OnlineSettings& settings) {
    local_->Initialize(settings);
    initialized_ = true;
    return true;
}

Async<ServiceResult<AccountUser>> ServerAccountService::SignIn() {
    if (!initialized_) return Fail<AccountUser>(ServiceErrorCode::NotInitialized, "the account service was not initialised");
    // A fresh nickname is made for every sign-in, but the link uses it only when it has to create
    // the device account; a returning player keeps the existing one.
    return link_->SignIn("玩家" + RandomNicknameTail());
}

Async<ServiceResult<AccountProfile>> ServerAccountService::FetchProfile() {
    // The sign-in's answer came from the server with the player's id and nickname: that is the profile.
    const auto user = link_->SignedIn();
    if (!user) return Fail<AccountProfile>(ServiceErrorCode::NotSignedIn, "nobody is signed in");
    // Kept for CachedProfile, which has nothing to return until this method has succeeded once.
    profile_ = AccountProfile{user->userId, user->nickname};
    return AnswerLater(ServiceResult<AccountProfile>::Success(*profile_));
}

// The stored copy counts only while the link has a signed-in player, so a profile left over from
// an ended session is not shown.
std::optional<AccountProfile> ServerAccountService::CachedProfile() const {
    return link_->SignedIn() ? profile_ : std::nullopt;
}

// Nobody being signed in is a success holding an empty optional here, whereas FetchProfile treats
// it as a failure.
Async<ServiceResult<std::optional<AccountUser>>> ServerAccountService::CurrentUser() {
    return AnswerLater(ServiceResult<std::optional<AccountUser>>::Success(link_->SignedIn()));
}

Async<ServiceResult<Done>> ServerAccountService::LogOut() {
    // Cleared before the request goes out, so the cached profile is gone at once, whatever the
    // server answers and however long it takes.
    profile_.reset();
    return link_->SignOut();
}

void ServerAccountService::ShowCommunityPage() { local_->ShowCommunityPage(); }

// ---- Cloud backend

ServerCloudService::ServerCloudService(std::shared_ptr<ServerLink> link) : link_(std::move(link)) {}

bool ServerCloudService::Initialize(const OnlineSettings&) {
    initialized_ = true;
    return true;
}

Async<ServiceResult<Done>> ServerCloudService::UpdateStatistics(const AccountUser& user, const std::map<std::string, double>& values) {
    if (!initialized_) return Fail<Done>(ServiceErrorCode::NotInitialized, "the cloud backend was not initialised");
    const auto signedIn = link_->SignedIn();
    // The outbox delivers for the signed-in player, so a post under any other id is turned away
    // before it is stored.
    if (!signedIn || signedIn->userId != user.userId) return Fail<Done>(ServiceErrorCode::NotSignedIn, "that player is not signed in");
    // The whole map is checked before the first post is queued, so one bad name or value means
    // that none of them is sent. An empty map passes and succeeds without queuing anything.
    for (const auto& [name, value] : values) {
        if (!FindLeaderboard(name)) return Fail<Done>(ServiceErrorCode::InvalidArgument, "no board is named " + name);
        // The finite test is needed beside the sign test: NaN < 0 is false, so NaN would get past
        // the second check alone. Zero is accepted.
        if (!std::isfinite(value) || value < 0)
            return Fail<Done>(ServiceErrorCode::InvalidArgument, "a " + name + " value must be a finite number of at least 0");
    }
    // Posts are stored one by one; when one cannot be kept, those queued before it stay in the
    // outbox and the call still reports a Storage failure.
    for (const auto& [name, value] : values)
        if (!link_->QueuePost(user.userId, name, value)) return Fail<Done>(ServiceErrorCode::Storage, "the post could not be kept for sending");
    return AnswerLater(ServiceResult<Done>::Success(Done{}));
}

// Makes the same checks as UpdateStatistics for a single value, but sends the replay along.
// Success only says that the post is stored; what the server made of it is read later through
// LatestVerdict.
Async<ServiceResult<Done>> ServerCloudService::PostRun(const AccountUser& user, const std::string& statistic, double value,
                                                       const std::string& replay) {
    if (!initialized_) return Fail<Done>(ServiceErrorCode::NotInitialized, "the cloud backend was not initialised");
    const auto signedIn = link_->SignedIn();
    if (!signedIn || signedIn->userId != user.userId) return Fail<Done>(ServiceErrorCode::NotSignedIn, "that player is not signed in");
    if (!FindLeaderboard(statistic)) return Fail<Done>(ServiceErrorCode::InvalidArgument, "no board is named " + statistic);
    if (!std::isfinite(value) || value < 0)
        return Fail<Done>(ServiceErrorCode::InvalidArgument, "a " + statistic + " value must be a finite number of at least 0");
    // The replay is raw bytes, which JSON text cannot hold as they are, hence the base64;
    // GetReplay undoes it.
    if (!link_->QueuePost(user.userId, statistic, value, ToBase64(replay)))
        return Fail<Done>(ServiceErrorCode::Storage, "the post could not be kept for sending");
    return AnswerLater(ServiceResult<Done>::Success(Done{}));
}

std::optional<RunVerdict> ServerCloudService::LatestVerdict(const std::string& statistic) {
    const auto verdict = link_->LatestVerdict(statistic);
    if (!verdict) return std::nullopt;
    return RunVerdict{verdict->status, verdict->code, verdict->rank};
}

Async<ServiceResult<std::string>> ServerCloudService::GetReplay(const std::string& statistic, const std::string& userId) {
    using R = ServiceResult<std::string>;
    if (!initialized_) return Fail<std::string>(ServiceErrorCode::NotInitialized, "the cloud backend was not initialised");
    if (!FindLeaderboard(statistic)) return Fail<std::string>(ServiceErrorCode::InvalidArgument, "no board is named " + statistic);
    return link_->Call<std::string>(ServerLink::Access::Session, "GET", "/v1/boards/" + statistic + "/replays/" + userId, nullptr,
                                    [](const ServerAnswer& answer) -> R {
                                        // The body must be known to be an object before it is
                                        // indexed by name, so the order of these tests matters. An
                                        // answer of the wrong shape takes the same error path as a
                                        // failed request.
                                        if (!answer.Ok() || !answer.body.is_object() || !answer.body["replay"].is_string()) return answer.Error("replay");
                                        auto bytes = FromBase64(answer.body["replay"].get<std::string>());
                                        if (!bytes) return R::Failure(ServiceErrorCode::Unreachable, "回放已损坏 (the server's replay is not base64)");
                                        return R::Success(std::move(*bytes));
                                    });
}

// The request has only a limit and no offset, so the skipped rows are fetched as well and dropped
// here. With skip 20 and limit 10 it asks for the top 30 and returns indexes 20 to 29; if the
// board has 20 rows or fewer, the result is an empty success.
Async<ServiceResult<std::vector<RankEntry>>> ServerCloudService::GetRanking(const std::string& statistic, int skip, int limit) {
    using R = ServiceResult<std::vector<RankEntry>>;
    if (!initialized_) return Fail<std::vector<RankEntry>>(ServiceErrorCode::NotInitialized, "the cloud backend was not initialised");
    if (!FindLeaderboard(statistic)) return Fail<std::vector<RankEntry>>(ServiceErrorCode::InvalidArgument, "no board is named " + statistic);
    // The bound is on the sum because that is what gets requested: skip 90 with limit 10 is
    // allowed, skip 95 with limit 10 is not.
    if (skip < 0 || limit < 1 || skip + limit > kTopMax)
        return Fail<std::vector<RankEntry>>(ServiceErrorCode::InvalidArgument, "the server lists the first 100 rows at most");
    return link_->Call<std::vector<RankEntry>>(
        ServerLink::Access::Session, "GET", "/v1/boards/" + statistic + "/top?limit=" + std::to_string(skip + limit), nullptr, [skip](const ServerAnswer& answer) -> R {
            if (!answer.Ok() || !answer.body.is_object() || !answer.body["entries"].is_array()) return answer.Error("leaderboard");
            std::vector<RankEntry> rows;
            const auto& entries = answer.body["entries"];
            for (std::size_t i = static_cast<std::size_t>(skip); i < entries.size(); ++i) {
                const auto& entry = entries[i];
                if (!entry.is_object()) continue;
                RankEntry row;
                // Ranks count from 0 and come from the position in the full list, not in the
                // returned page. An entry passed over as malformed therefore leaves a gap instead
                // of moving later players up.
                row.rank = static_cast<int>(i);
                row.userId = entry.value("player_id", "");
                row.nickname = entry.value("nickname", "");
                row.value = entry.value("value", 0.0);
                row.verified = entry.value("verified", false);
                rows.push_back(std::move(row));
            }
            return R::Success(std::move(rows));
        });
}

// The server picks the player by the session, while the id and nickname in the row are copied from
// `user`, so `user` has to be the signed-in player for the row to be consistent.
Async<ServiceResult<std::optional<RankEntry>>> ServerCloudService::GetUserRank(const std::string& statistic, const AccountUser& user) {
    using R = ServiceResult<std::optional<RankEntry>>;
    if (!initialized_) return Fail<std::optional<RankEntry>>(ServiceErrorCode::NotInitialized, "the cloud backend was not initialised");
    if (!FindLeaderboard(statistic)) return Fail<std::optional<RankEntry>>(ServiceErrorCode::InvalidArgument, "no board is named " + statistic);
    return link_->Call<std::optional<RankEntry>>(ServerLink::Access::Session, "GET", "/v1/boards/" + statistic + "/me", nullptr, [user](const ServerAnswer& answer) -> R {
        if (!answer.Ok() || !answer.body.is_object()) return answer.Error("own rank");
        // A rank that is not an integer, such as null, means the player has no place on this
        // board; that is a success without a row, not an error.
        if (!answer.body["rank"].is_number_integer()) return R::Success(std::nullopt);
        RankEntry row;
        // The server counts from 1 and RankEntry from 0, as in GetRanking: first place arrives as
        // 1 and becomes 0.
        row.rank = answer.body["rank"].get<int>() - 1;
        row.userId = user.userId;
        row.nickname = user.nickname;
        row.value = answer.body.value("value", 0.0);
        return R::Success(row);
    });
}

Async<ServiceResult<DataObject>> ServerCloudService::GetObject(const std::string& className, const std::string& objectId) {
    using R = ServiceResult<DataObject>;
    if (!initialized_) return Fail<DataObject>(ServiceErrorCode::NotInitialized, "the cloud backend was not initialised");
    if (!IsPlainName(className) || !IsPlainName(objectId))
        return Fail<DataObject>(ServiceErrorCode::InvalidArgument, "a data object's class and id are letters, digits, '_' or '-'");
    // Public access lets data objects be read before anyone has signed in.
    return link_->Call<DataObject>(ServerLink::Access::Public, "GET", "/v1/objects/" + className + "/" + objectId, nullptr, [className, objectId](const ServerAnswer& answer) -> R {
        if (!answer.Ok() || !answer.body.is_object() || !answer.body["fields"].is_object()) return answer.Error("data object");
        return R::Success(DataObject{className, objectId, answer.body["fields"]});
    });
}

// ---- Analytics

ServerAnalyticsService::ServerAnalyticsService(std::shared_ptr<ServerLink> link) : link_(std::move(link)) {}

void ServerAnalyticsService::SetPlayer(const std::string&) {}

// The outcome of storing the event is dropped, since Track has no way to report it; the link logs
// a failure.
void ServerAnalyticsService::Track(const std::string& event, const std::string& properties) {
    link_->QueueEvent(event, PropertiesObject(properties));
}

void ServerAnalyticsService::SetUserProperties(const std::string& properties) { link_->QueueProperties(PropertiesObject(properties)); }

// ---- Provider

ServerServiceProvider::ServerServiceProvider(std::string serverUrl) : url_(std::move(serverUrl)) {
    if (!url_.empty() && url_.back() == '/') url_.pop_back();
}

// Remembers only the latest engine's link: asking for engine A, then B, then A again builds three.
// Within one engine, every Make method gets the same link.
std::shared_ptr<ServerLink> ServerServiceProvider::LinkFor(Engine& engine) {
    if (!link_ || linkEngine_ != engine.Id()) {
        // Assigning alone would not do, as make_shared would start the new link before the old one
        // was released. The services hold the link too, so the old worker ends here only if the
        // previous engine's services are already gone.
        link_.reset();  // the previous engine's worker ends before the next one starts
        link_ = std::make_shared<ServerLink>(url_, engine.Config().dataDir);
        linkEngine_ = engine.Id();
        Log::Write("online: the account, compliance, leaderboards, notice and analytics use the server " + url_);
    }
    return link_;
}

std::shared_ptr<AccountService> ServerServiceProvider::MakeAccount(Engine& engine) {
    // The local account service is there for the community page; sign-in and profile go through
    // the link.
    return std::make_shared<ServerAccountService>(LinkFor(engine), std::make_shared<LocalAccountService>(engine.Config().dataDir));
}

std::shared_ptr<CloudService> ServerServiceProvider::MakeCloud(Engine& engine) {
    return std::make_shared<ServerCloudService>(LinkFor(engine));
}

std::shared_ptr<AnalyticsService> ServerServiceProvider::MakeAnalytics(Engine& engine) {
    return std::make_shared<ServerAnalyticsService>(LinkFor(engine));
}

std::shared_ptr<ComplianceService> ServerServiceProvider::MakeCompliance(Engine& engine) {
    return std::make_shared<ServerComplianceService>(LinkFor(engine), LoadPlayTimeRules());
}

}  // namespace fw
