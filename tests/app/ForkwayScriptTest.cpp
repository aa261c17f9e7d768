// The forkway program itself reading a console script from standard input: its own commands
// answer bad input with an error line like the console's, and the script goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Runs forkway headless on the script and returns its output lines.
std::vector<std::string> RunForkway(const std::string& script) {
    test::TempDir dir;
    const std::string scriptFile = dir.Path() + "/script.txt";
    if (FILE* f = std::fopen(scriptFile.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    const std::string command = std::string(FORKWAY_BINARY_DIR) + "/app/forkway --headless --data-dir '" + dir.Path() +
                                "' --script - < '" + scriptFile + "' 2>/dev/null";
    std::vector<std::string> lines;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return lines;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    pclose(out);
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST(ForkwayScript, TheAutoplayCommandRefusesASeedThatIsNotANumber) {
    if (!std::filesystem::exists(std::string(FORKWAY_BINARY_DIR) + "/app/forkway"))
        GTEST_SKIP() << "the forkway program is not built";
    const auto lines = RunForkway(
        "autoplay abc\n"
        "autoplay 7x\n"
        "autoplay 99999999999999999999\n"
        "echo still here\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "error: autoplay: \"abc\" is not a number");
    EXPECT_EQ(lines[1], "error: autoplay: \"7x\" is not a number");
    EXPECT_EQ(lines[2], "error: autoplay: \"99999999999999999999\" is out of range");
    EXPECT_EQ(lines[3], "still here");
}

}  // namespace
}  // namespace fw
