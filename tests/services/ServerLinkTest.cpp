// The game's line to the server without a server: one that never answers, and none at all.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/services/ServerLink.h"
#include "tests/support/Await.h"
#include "tests/support/TestEngine.h"

namespace fw::test {
namespace {

// A loopback socket that takes connections (the kernel completes them) and never answers.
class SilentServer {
public:
    // The zeroed address leaves the port at 0, which asks the kernel for a free one, and
    // getsockname then reads back the port it chose. Nothing here calls accept, so a client can
    // connect and send but gets no reply.
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 8);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A network answer takes real time: frames step until it came, for at most two seconds.
template <class T>
std::optional<T> AwaitNetwork(TestEngine& t, Async<T> answer) {
    // The waiting coroutine shares ownership of the slot, so an answer that comes after the two
    // seconds still writes to live memory.
    auto slot = std::make_shared<std::optional<T>>();
    Spawn([](Async<T> a, std::shared_ptr<std::optional<T>> out) -> Task<void> { *out = co_await a; }(answer, slot));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!slot->has_value() && std::chrono::steady_clock::now() < until) {
        // Frames of zero length let the engine deliver answers without moving game time, and the
        // short sleep gives the network real time to work.
        t.Step(1, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Still empty if the time ran out, so callers check for a value first.
    return std::move(*slot);
}

ServiceResult<Done> Accept(const ServerAnswer& answer) {
    if (!answer.Ok()) return answer.Error("health");
    return ServiceResult<Done>::Success(Done{});
}

TEST(ServerLinkTest, AServerThatNeverAnswersHoldsNoFrameAndClosingAnswersWhatWaitsAtOnce) {
    TestEngine t;
    SilentServer silent;
    auto link = std::make_unique<ServerLink>(silent.Url(), t.data.Path());
    // Both calls write to this one slot, so it stays empty only while neither has been answered.
    auto slot = std::make_shared<std::optional<ServiceResult<Done>>>();
    auto wait = [](Async<ServiceResult<Done>> a, std::shared_ptr<std::optional<ServiceResult<Done>>> out) -> Task<void> {
        *out = co_await a;
    };
    Spawn(wait(link->Call<Done>(ServerLink::Access::Public, "GET", "/v1/health", nullptr, Accept), slot));
    Spawn(wait(link->Call<Done>(ServerLink::Access::Public, "GET", "/v1/health", nullptr, Accept), slot));  // queued behind it
    t.Step(30, 0);
    EXPECT_FALSE(slot->has_value());  // thirty frames ran while it waited

    // The clock is read just before the link is destroyed, so the limit below covers the
    // destructor alone. Waiting out the silent server there would break it.
    const auto before = std::chrono::steady_clock::now();
    link.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    // The answer is looked for after one more frame, when the link is already gone, so its
    // delivery cannot depend on the link object.
    t.Step(1, 0);
    ASSERT_TRUE(slot->has_value());
    EXPECT_EQ((*slot)->Error().code, ServiceErrorCode::Unreachable);
}

TEST(ServerLinkTest, NoServerAnswersUnreachableAndTheOutboxKeepsWhatWasQueuedAcrossRestarts) {
    TestEngine t;
    std::string url;
    {
        SilentServer closed;  // a port nobody listens on once this goes
        // Copied out before the socket closes at the end of this block, after which connections to
        // that port are refused.
        url = closed.Url();
    }
    {
        ServerLink link(url, t.data.Path());
        const auto answer = AwaitNetwork(t, link.Call<Done>(ServerLink::Access::Public, "GET", "/v1/health", nullptr, Accept));
        // Fatal, since the next lines dereference the answer.
        ASSERT_TRUE(answer.has_value());
        ASSERT_FALSE(answer->Ok());
        EXPECT_EQ(answer->Error().code, ServiceErrorCode::Unreachable);
        EXPECT_TRUE(link.QueuePost("0123456789abcdef0123456789abcdef", "Score", 12.5));
        EXPECT_TRUE(link.QueueEvent("#BasicGame", {{"#Score", "12.5"}}));
        // One post and one event make 2; the failed health call is not counted among them.
        EXPECT_EQ(link.Pending(), 2);
    }
    // The first link was destroyed with its block, so this one starts from nothing but the same
    // data folder, and its count of 2 has to come from there.
    ServerLink reopened(url, t.data.Path());
    EXPECT_EQ(reopened.Pending(), 2);
}

// The outbox holds the device's account secret: nobody but the player's user may read it, whatever
// the umask, and an outbox an earlier build left readable by all is closed up when opened.
TEST(ServerLinkTest, TheOutboxHoldingTheAccountSecretIsReadableByItsOwnerOnly) {
    const mode_t umaskBefore = umask(022);
    for (const bool leftOpenBefore : {false, true}) {
        TestEngine t;
        const std::string outbox = t.data.Path() + "/online/server-outbox.sqlite";
        if (leftOpenBefore) {
            std::filesystem::create_directories(t.data.Path() + "/online");
            std::ofstream(outbox).close();
            std::filesystem::permissions(outbox, std::filesystem::perms(0644));
        }
        {
            ServerLink link("http://127.0.0.1:9", t.data.Path());
            EXPECT_TRUE(link.QueuePost("0123456789abcdef0123456789abcdef", "Score", 12.5));
        }
        struct stat status{};
        ASSERT_EQ(stat(outbox.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << (leftOpenBefore ? "an outbox left readable by all" : "a new outbox");
    }
    umask(umaskBefore);
}

}  // namespace
}  // namespace fw::test
