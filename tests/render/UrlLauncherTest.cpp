// Web addresses reach the desktop's opener as one argument, never through a shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/render/UrlLauncher.h"
#include "tests/support/TestEngine.h"

namespace fw::test {
namespace {

TEST(UrlLauncher, OnlyPlainHttpAddressesAreOpenable) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com/a?b=c&d=e;f", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlLauncher::Openable(c.url), c.openable) << c.url;
}

TEST(UrlLauncher, TheOpenerGetsTheAddressAsItsOnlyArgumentShellCharactersAndAll) {
    TempDir dir;
    const std::string opener = dir.Path() + "/opener", out = dir.Path() + "/args";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << out << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    UrlLauncher launcher(opener);
    const std::string url = "https://example.com/a?x=$(touch${IFS}pwned)&y=`id`;z|w";
    const pid_t pid = launcher.Open(url);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);  // waits for the child to end; no clock involved
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::stringstream args;
    args << std::ifstream(out).rdbuf();
    EXPECT_EQ(args.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));

    Log::Capture log;
    EXPECT_EQ(launcher.Open("file:///etc/passwd"), -1);
    EXPECT_TRUE(log.Contains("only http and https"));
}

TEST(UrlLauncher, TheOpenerInheritsNoneOfTheGamesOpenFiles) {
    // The game holds its log, its font and more open; a browser the opener starts can outlive
    // the game and must not keep them.
    TempDir dir;
    const std::string held = dir.Path() + "/held.log", opener = dir.Path() + "/opener", out = dir.Path() + "/fds";
    const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT, 0644);  // inheritable, as the log's stream is
    ASSERT_GE(fd, 0);
    std::ofstream(opener) << "#!/bin/sh\nls -l /proc/self/fd > " << out << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    UrlLauncher launcher(opener);
    const pid_t pid = launcher.Open("https://example.com/");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ::close(fd);
    std::stringstream fds;
    fds << std::ifstream(out).rdbuf();
    EXPECT_NE(fds.str().find(out), std::string::npos) << fds.str();  // the listing itself, so it did run
    EXPECT_EQ(fds.str().find(held), std::string::npos) << fds.str();
}

}  // namespace
}  // namespace fw::test
