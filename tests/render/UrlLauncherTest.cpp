// Web addresses reach the desktop's opener as one argument, never through a shell.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

}  // namespace
}  // namespace fw::test
