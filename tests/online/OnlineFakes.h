// Stand-ins for the outside services where a test needs an answer the local ones never give
// (a failure, a notice of the wrong kind) or needs to count calls.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnswerLater.h"
#include "platform/services/Services.h"

namespace fw::test {

// The local cloud backend, counting posts; GetObject answers `notice` when set.
class CountingCloud final : public CloudService {
public:
    explicit CountingCloud(std::shared_ptr<CloudService> inner) : inner_(std::move(inner)) {}
    int posts = 0;
    std::vector<std::map<std::string, double>> posted;
    std::optional<ServiceResult<DataObject>> notice;
    std::optional<std::vector<RankEntry>> ranking;
    bool failRanking = false;  // answered instead of the board when set

    bool Initialize(const OnlineSettings& s) override { return inner_->Initialize(s); }
    Async<ServiceResult<Done>> UpdateStatistics(const AccountUser& user, const std::map<std::string, double>& values) override {
        ++posts;
        posted.push_back(values);
        return inner_->UpdateStatistics(user, values);
    }
    Async<ServiceResult<std::vector<RankEntry>>> GetRanking(const std::string& s, int skip, int limit) override {
        if (failRanking)
            return AnswerLater(ServiceResult<std::vector<RankEntry>>::Failure(ServiceErrorCode::Unreachable, "offline"));
        if (ranking) return AnswerLater(ServiceResult<std::vector<RankEntry>>::Success(*ranking));
        return inner_->GetRanking(s, skip, limit);
    }
    Async<ServiceResult<std::optional<RankEntry>>> GetUserRank(const std::string& s, const AccountUser& u) override {
        return inner_->GetUserRank(s, u);
    }
    Async<ServiceResult<DataObject>> GetObject(const std::string& c, const std::string& id) override {
        if (notice) return AnswerLater(*notice);
        return inner_->GetObject(c, id);
    }

private:
    std::shared_ptr<CloudService> inner_;
};

// The local account, whose sign-in or log-out can be made to fail.
class FailingAccount final : public AccountService {
public:
    explicit FailingAccount(std::shared_ptr<AccountService> inner) : inner_(std::move(inner)) {}
    bool failSignIn = false;
    bool failLogOut = false;
    int signIns = 0;

    bool Initialize(const OnlineSettings& s) override { return inner_->Initialize(s); }
    Async<ServiceResult<AccountUser>> SignIn() override {
        ++signIns;
        if (failSignIn) return AnswerLater(ServiceResult<AccountUser>::Failure(ServiceErrorCode::Unreachable, "网络不可用"));
        return inner_->SignIn();
    }
    Async<ServiceResult<AccountProfile>> FetchProfile() override { return inner_->FetchProfile(); }
    std::optional<AccountProfile> CachedProfile() const override { return inner_->CachedProfile(); }
    Async<ServiceResult<std::optional<AccountUser>>> CurrentUser() override { return inner_->CurrentUser(); }
    Async<ServiceResult<Done>> LogOut() override {
        if (failLogOut) return AnswerLater(ServiceResult<Done>::Failure(ServiceErrorCode::Unreachable, "网络不可用"));
        return inner_->LogOut();
    }
    void ShowCommunityPage() override { inner_->ShowCommunityPage(); }

private:
    std::shared_ptr<AccountService> inner_;
};

}  // namespace fw::test
