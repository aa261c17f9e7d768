// The networked implementations of the account, the cloud backend and the analytics service:
// they speak to forkway-server through one ServerLink per engine, as does the compliance kit
// (ServerComplianceService). The store's achievements and the advertisements stay the embedded
// local ones.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/AccountService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/CloudService.h"
#include "platform/services/ServerLink.h"
#include "platform/services/Services.h"

namespace fw {

class ServerAccountService final : public AccountService {
public:
    ServerAccountService(std::shared_ptr<ServerLink> link, std::shared_ptr<AccountService> local);

    bool Initialize(const OnlineSettings& settings) override;
    Async<ServiceResult<AccountUser>> SignIn() override;
    Async<ServiceResult<AccountProfile>> FetchProfile() override;
    std::optional<AccountProfile> CachedProfile() const override;
    Async<ServiceResult<std::optional<AccountUser>>> CurrentUser() override;
    Async<ServiceResult<Done>> LogOut() override;
    void ShowCommunityPage() override;  // the local page: the server keeps no feed

private:
    std::shared_ptr<ServerLink> link_;
    std::shared_ptr<AccountService> local_;
    bool initialized_ = false;
    std::optional<AccountProfile> profile_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);  // answers after this is gone change nothing
};

class ServerCloudService final : public CloudService {
public:
    explicit ServerCloudService(std::shared_ptr<ServerLink> link);

    bool Initialize(const OnlineSettings& settings) override;
    // Stores each post in the outbox and answers once it is kept there; the link delivers it.
    Async<ServiceResult<Done>> UpdateStatistics(const AccountUser& user, const std::map<std::string, double>& values) override;
    Async<ServiceResult<std::vector<RankEntry>>> GetRanking(const std::string& statistic, int skip, int limit) override;
    Async<ServiceResult<std::optional<RankEntry>>> GetUserRank(const std::string& statistic, const AccountUser& user) override;
    Async<ServiceResult<DataObject>> GetObject(const std::string& className, const std::string& objectId) override;
    // The post goes with its replay (base64), for the verified top of the run boards.
    Async<ServiceResult<Done>> PostRun(const AccountUser& user, const std::string& statistic, double value, const std::string& replay) override;
    std::optional<RunVerdict> LatestVerdict(const std::string& statistic) override;
    Async<ServiceResult<std::string>> GetReplay(const std::string& statistic, const std::string& userId) override;

private:
    std::shared_ptr<ServerLink> link_;
    bool initialized_ = false;
};

// Events and properties go through the outbox; nothing comes back to the game.
class ServerAnalyticsService final : public AnalyticsService {
public:
    explicit ServerAnalyticsService(std::shared_ptr<ServerLink> link);

    void SetPlayer(const std::string& playerId) override;  // the server knows the player by the session
    void Track(const std::string& event, const std::string& properties) override;
    void SetUserProperties(const std::string& properties) override;

private:
    std::shared_ptr<ServerLink> link_;
};

// Installed by `forkway --server URL` (or the build setting ServerAddress): the account, cloud,
// analytics and compliance kit of every engine speak to that server, sharing one link per engine.
class ServerServiceProvider final : public ServiceProvider {
public:
    explicit ServerServiceProvider(std::string serverUrl);

    std::shared_ptr<AccountService> MakeAccount(Engine& engine) override;
    std::shared_ptr<CloudService> MakeCloud(Engine& engine) override;
    std::shared_ptr<AnalyticsService> MakeAnalytics(Engine& engine) override;
    std::shared_ptr<ComplianceService> MakeCompliance(Engine& engine) override;

    std::shared_ptr<ServerLink> LinkFor(Engine& engine);  // made on first use for that engine

private:
    std::string url_;
    std::shared_ptr<ServerLink> link_;
    std::uint64_t linkEngine_ = 0;
};

// "http://host:port" or "https://host:port" with nothing after it but an optional '/'.
bool IsServerUrl(const std::string& url);

}  // namespace fw
