// The embedded cloud backend: boards that keep each player's best value by the board's order,
// read the same way every time, refuse values a board cannot rank, and outlive the engine.
#include "platform/services/LocalCloudService.h"

#include <cmath>
#include <limits>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/Services.h"
#include "platform/services/SqliteDatabase.h"
#include "tests/support/Await.h"

namespace fw {
namespace {

// Tests here drive the cloud service through a live engine: a call returns an Async, test::Await
// steps frames until the answer lands, and the test inspects the ServiceResult. Post and Top wrap
// the two commonest calls, so a typical test posts values and then reads a board or one player's
// rank back. Two tests depend on the order of their steps: one writes an old board file before its
// first board call, the other destroys the engine before building a second on the same data
// folder.
class CloudServiceTest : public ::testing::Test {
protected:
    test::TestEngine t;
    // Declared after t because members are built in order: the engine has to exist before its
    // cloud service is asked for. The restart test takes a new reference for its second engine.
    CloudService& cloud = Services::Cloud();

    void SetUp() override { ASSERT_TRUE(cloud.Initialize(LoadOnlineSettings())); }

    ServiceResult<Done> Post(const AccountUser& user, const std::string& board, double value) {
        // The dereference needs the answer within Await's default of ten frames; after that Await
        // returns an empty optional.
        return *test::Await(t, cloud.UpdateStatistics(user, {{board, value}}));
    }
    std::vector<RankEntry> Top(const std::string& board, int limit = 20) {
        auto r = *test::Await(t, cloud.GetRanking(board, 0, limit));
        // EXPECT, since ASSERT cannot be used in a function that returns a value. A failed read is
        // recorded and the caller gets an empty list.
        EXPECT_TRUE(r.Ok()) << r.Error().message;
        return r.Ok() ? r.Value() : std::vector<RankEntry>{};
    }
};

// A board file as an earlier build wrote it: the rows alone, (board, user, value, reached).
struct OldRow {
    const char* board;
    const char* user;
    double value;
    // Place in the order of posting: among equal values the smaller number ranks first.
    std::int64_t reached;
};
void WriteOldBoards(const std::string& dataDir, const std::vector<OldRow>& rows) {
    // The path must match the one the service opens under this data folder, or the rows would
    // never show up on its boards.
    SqliteDatabase db(dataDir + "/cloud/local-cloud.sqlite", "test",
                      {"CREATE TABLE stat (statistic TEXT NOT NULL, user_id TEXT NOT NULL, nickname TEXT NOT NULL, "
                       "value REAL NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY (statistic, user_id))"});
    for (const OldRow& r : rows) {
        // ?2 appears twice, so the user id also serves as the nickname and four binds fill five
        // columns.
        SqliteStatement insert(db.Handle(), "INSERT INTO stat VALUES (?1, ?2, ?2, ?3, ?4)");
        ASSERT_TRUE(insert.Bind(1, std::string(r.board)) && insert.Bind(2, std::string(r.user)) &&
                    insert.Bind(3, r.value) && insert.Bind(4, r.reached) && insert.Run());
    }
}

const AccountUser kAda{"u-ada", "Ada"};
const AccountUser kBo{"u-bo", "Bo"};
const AccountUser kCy{"u-cy", "Cy"};

TEST_F(CloudServiceTest, EachBoardKeepsThePlayersBetterValueByItsOrder) {
    struct Case {
        const char* board;
        double first, second, held;
    };
    // PassTime ranks low values first, the other boards high ones: 63.7 then 70 stays 63.7, while
    // 63.7 then 60 becomes 60. The Power row posts an equal value twice.
    const Case cases[] = {
        {"Score", 100, 50, 100},     {"Score", 100, 150, 150},      {"PassTime", 63.7, 70, 63.7},
        {"PassTime", 63.7, 60, 60},  {"Power", 5, 5, 5},            {"UltimateScore", 1, 2, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new user for each case, so the second Score case starts from nothing and not from the
        // 100 the first one left.
        const AccountUser user{"u" + std::to_string(n++), "P"};
        ASSERT_TRUE(Post(user, c.board, c.first).Ok());
        ASSERT_TRUE(Post(user, c.board, c.second).Ok());
        const auto mine = test::Await(t, cloud.GetUserRank(c.board, user))->Value();
        ASSERT_TRUE(mine.has_value()) << c.board;
        EXPECT_DOUBLE_EQ(mine->value, c.held) << c.board << " " << c.first << " then " << c.second;
    }
}

TEST_F(CloudServiceTest, EqualValuesRankByWhoReachedThemFirstAndValuesStayDoubles) {
    ASSERT_TRUE(Post(kBo, "God", 7).Ok());
    ASSERT_TRUE(Post(kAda, "God", 7).Ok());
    ASSERT_TRUE(Post(kCy, "God", 9).Ok());
    ASSERT_TRUE(Post(kBo, "God", 6).Ok());  // worse: changes nothing, not even Bo's place
    // Reading twice shows that a read does not disturb the order. Bo and Ada tie at 7 and Bo got
    // there first; had the 6 renewed his place, Ada would stand above him.
    for (int again = 0; again < 2; ++again) {
        const auto top = Top("God");
        ASSERT_EQ(top.size(), 3u);
        EXPECT_EQ(top[0].nickname, "Cy");
        EXPECT_EQ(top[1].nickname, "Bo");
        EXPECT_EQ(top[2].nickname, "Ada");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(top[static_cast<std::size_t>(i)].rank, i);
    }
    // Ranks count from 0, so the last of three players has rank 2.
    EXPECT_EQ(test::Await(t, cloud.GetUserRank("God", kAda))->Value()->rank, 2);
    // A known board without a value for this player answers with an empty optional, not an error.
    EXPECT_FALSE(test::Await(t, cloud.GetUserRank("Score", kAda))->Value().has_value());

    ASSERT_TRUE(Post(kAda, "Score", 123456789).Ok());
    ASSERT_TRUE(Post(kBo, "Score", 1e300).Ok());
    const auto top = Top("Score");
    // Compared exactly: 1e300 is far beyond a float's limit of about 3.4e38, so it survives only
    // as a double.
    EXPECT_EQ(top[0].value, 1e300);
    EXPECT_EQ(top[1].value, 123456789.0) << "not rounded through a float (123456792)";
    EXPECT_EQ(Top("Score", 1).size(), 1u);
}

// A player's own place is the place the board read from the top gives them, on both orders,
// with ties, neighbouring doubles, 0 and huge values, and after players improve.
TEST_F(CloudServiceTest, EveryPlayersOwnPlaceIsWhereTheBoardListsThem) {
    // A fixed seed, with plain remainders in place of library distributions, gives the same values
    // on every run and platform.
    std::mt19937_64 rng(7);
    // Repeated 1s and 7s make ties likely. 123456789 and 123456790 are distinct doubles but round
    // to the same float.
    const double pool[] = {0, 1, 1, 2, 7, 7, 7, 0.5, 1e-300, 3.25, 1e300, 123456789, 123456790, 4096, 4097, 1e6};
    auto someValue = [&] {
        const double v = pool[rng() % std::size(pool)];
        // The target 2v + 1 lies above v for every pool value, so the step goes up by one double
        // and never below 0, which Score would refuse. From 7 it heads towards 15; from 0 it gives
        // the smallest positive double.
        return rng() % 3 == 0 ? std::nextafter(v, 2 * v + 1) : v;
    };
    for (const char* board : {"Score", "PassTime"}) {
        std::vector<AccountUser> players;
        // Ids can repeat among the 60 draws; such a player simply posts more than once a round and
        // is listed once.
        for (int i = 0; i < 60; ++i) players.push_back({"p" + std::to_string(rng() % 1000), "P"});
        for (int round = 0; round < 3; ++round) {
            for (const AccountUser& p : players) ASSERT_TRUE(Post(p, board, someValue()).Ok());
            // With up to 60 players, Top's default page of 20 would leave those from rank 20 on
            // unchecked.
            const auto top = *test::Await(t, cloud.GetRanking(board, 0, LocalCloudService::kMaxLimit));
            ASSERT_TRUE(top.Ok());
            for (const RankEntry& listed : top.Value()) {
                const auto mine = test::Await(t, cloud.GetUserRank(board, {listed.userId, "P"}))->Value();
                ASSERT_TRUE(mine.has_value());
                EXPECT_EQ(mine->rank, listed.rank) << board << " " << listed.userId << " " << listed.value;
            }
        }
    }
}

// A board file from before the counts of ranges keeps its rows and places, and takes new posts;
// one whose post counter is at the top of a 64-bit integer still ranks equal values by who
// reached them first.
TEST_F(CloudServiceTest, AnOlderBoardFileKeepsItsOrderEvenWithItsCounterAtTheTop) {
    constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
    // SetUp has already initialized the service, so the file must be in place before the first
    // board call below. The highest counter is kTop itself, and adding one to it would overflow.
    WriteOldBoards(t.data.Path(), {{"God", "u-cy", 9, 1}, {"God", "u-dee", 5, kTop - 1}, {"Score", "u-dee", 5, kTop}});
    EXPECT_EQ(test::Await(t, cloud.GetUserRank("God", {"u-dee", "?"}))->Value()->rank, 1);
    // Equal values, posted after the file's last: they rank after it, in the order posted,
    // though their user ids sort before it; one update holds both boards.
    ASSERT_TRUE(test::Await(t, cloud.UpdateStatistics(kBo, {{"God", 5}, {"Score", 5}}))->Ok());
    ASSERT_TRUE(test::Await(t, cloud.UpdateStatistics(kAda, {{"God", 5}, {"Score", 5}}))->Ok());
    for (const char* board : {"God", "Score"}) {
        std::vector<std::string> order;
        for (const RankEntry& e : Top(board)) order.push_back(e.userId);
        const std::vector<std::string> expected =
            board == std::string("God") ? std::vector<std::string>{"u-cy", "u-dee", "u-bo", "u-ada"}
                                        : std::vector<std::string>{"u-dee", "u-bo", "u-ada"};
        EXPECT_EQ(order, expected) << board;
        // The single lookup must agree with the listing for old and new rows alike.
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(test::Await(t, cloud.GetUserRank(board, {order[i], "?"}))->Value()->rank, static_cast<int>(i));
    }
}

TEST_F(CloudServiceTest, ValuesABoardCannotRankAreRefusedAndNothingIsStored) {
    // NaN has no order and the infinities are not finite; -1 is finite but refused as well, while
    // 0 is accepted.
    const double refused[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), -1};
    for (const double v : refused) {
        const auto r = Post(kAda, "Score", v);
        ASSERT_FALSE(r.Ok()) << v;
        EXPECT_EQ(r.Error().code, ServiceErrorCode::InvalidArgument);
    }
    // One bad value refuses the whole update.
    const auto mixed = *test::Await(t, cloud.UpdateStatistics(kAda, {{"Power", 3}, {"Nope", 1}}));
    EXPECT_EQ(mixed.Error().code, ServiceErrorCode::InvalidArgument);
    EXPECT_TRUE(Top("Score").empty());
    // Power was sent the valid value 3 beside the unknown board, so an empty board shows the
    // update was refused as a whole.
    EXPECT_TRUE(Top("Power").empty());
    // An unknown board is an error, unlike a known board with no rows, which reads as an empty
    // list.
    EXPECT_EQ(test::Await(t, cloud.GetRanking("Nope", 0, 20))->Error().code, ServiceErrorCode::InvalidArgument);
    EXPECT_EQ(test::Await(t, cloud.UpdateStatistics(AccountUser{}, {{"Score", 1}}))->Error().code,
              ServiceErrorCode::NotSignedIn);
}

TEST_F(CloudServiceTest, AnswersComeInALaterFrameAndTheBoardsOutliveTheEngine) {
    bool answered = false;
    // Everything comes in as a parameter because the lambda object is gone after this statement,
    // while the coroutine's frame keeps its parameters.
    Spawn([](Async<ServiceResult<Done>> a, bool& done) -> Task<void> {
        co_await a;
        done = true;
    }(cloud.UpdateStatistics(kAda, {{"Score", 42}}), answered));
    EXPECT_FALSE(answered) << "a caller sees the post pending, as with a network";
    t.Step(3, 0);
    EXPECT_TRUE(answered);

    const std::string device = t.data.Path();
    // Only the engine goes; t.data keeps the folder. The value read below must therefore come from
    // disk.
    t.engine.reset();
    EngineConfig config;
    config.resourcesDir = test::SourceResources();
    config.dataDir = device;
    Engine again(config);
    CloudService& cloud2 = Services::Cloud();
    ASSERT_TRUE(cloud2.Initialize(LoadOnlineSettings()));
    // Await steps t's engine, which no longer exists, so the frames of the second engine are run
    // by hand. The shared slot stays alive as long as the coroutine holds it.
    auto slot = std::make_shared<std::optional<ServiceResult<std::vector<RankEntry>>>>();
    Spawn([](auto a, auto out) -> Task<void> { *out = co_await a; }(cloud2.GetRanking("Score", 0, 20), slot));
    for (int i = 0; i < 5 && !slot->has_value(); ++i) again.Frame(0);
    ASSERT_TRUE(slot->has_value() && (*slot)->Ok());
    ASSERT_EQ((*slot)->Value().size(), 1u);
    EXPECT_EQ((*slot)->Value()[0].value, 42);
}

TEST_F(CloudServiceTest, DataObjectsComeFromTheResourceByClassAndIdentifier) {
    const OnlineSettings settings = LoadOnlineSettings();
    const auto notice = *test::Await(t, cloud.GetObject("Notification", settings.noticeId));
    ASSERT_TRUE(notice.Ok()) << notice.Error().message;
    ASSERT_TRUE(notice.Value().fields["Content"].is_string());
    // The text holds a backslash followed by an n, two characters, and not a real line break.
    EXPECT_NE(notice.Value().fields["Content"].get<std::string>().find("\\n"), std::string::npos);
    EXPECT_EQ(test::Await(t, cloud.GetObject("Notification", "000000000000000000000000"))->Error().code,
              ServiceErrorCode::NotFound);
    // The identifier exists, but under another class: both parts have to match.
    EXPECT_EQ(test::Await(t, cloud.GetObject("Other", settings.noticeId))->Error().code, ServiceErrorCode::NotFound);
}

}  // namespace
}  // namespace fw
