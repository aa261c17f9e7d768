// The forkway program itself reading a console script: its own commands answer bad input with
// an error line like the console's, and a script it cannot read is never taken for a good one.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestEngine.h"
#include "tests/support/BuildPaths.h"

namespace fw {
namespace {

// Launches the built program as a child process through the shell, feeds it a script and judges it
// by its output lines and exit code alone. RunForkway does the launching and packs both results
// into an Outcome, which the tests compare with what they expect. The fixture looks for the binary
// before each test and skips the test where it is absent.
const std::string kForkway = std::string(fw::test::BinaryDir()) + "/app/forkway";

struct Outcome {
    std::vector<std::string> lines;  // standard output
    // Stays -1 when the program could not be started or was ended by a signal, so it matches none
    // of the codes 0, 1 and 2 the tests expect.
    int exitCode = -1;
};

// Runs forkway headless with "--script SCRIPT" and the given standard input.
Outcome RunForkway(const std::string& script, const std::string& input = "") {
    test::TempDir dir;
    const std::string inputFile = dir.Path() + "/input.txt";
    if (FILE* f = std::fopen(inputFile.c_str(), "w")) {
        std::fputs(input.c_str(), f);
        std::fclose(f);
    }
    const std::string command = kForkway + " --headless --data-dir '" + dir.Path() + "' --script '" + script + "' < '" +
                                inputFile + "' 2>/dev/null";
    Outcome outcome;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return outcome;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    const int status = pclose(out);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    // A closing newline adds no empty line: "a\nb\n" gives two lines, because start then equals
    // the size. A last line without a newline is still kept.
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        outcome.lines.push_back(text.substr(start, end - start));
    }
    return outcome;
}

class ForkwayScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kForkway)) GTEST_SKIP() << "the forkway program is not built";
    }
};

TEST_F(ForkwayScript, TheAutoplayCommandRefusesASeedThatIsNotANumber) {
    const Outcome o = RunForkway("-",
                                 "autoplay abc\n"
                                 "autoplay 7x\n"
                                 "autoplay 99999999999999999999\n"
                                 "echo still here\n");
    ASSERT_EQ(o.lines.size(), 4u);
    EXPECT_EQ(o.lines[0], "error: autoplay: \"abc\" is not a number");
    EXPECT_EQ(o.lines[1], "error: autoplay: \"7x\" is not a number");
    // Twenty digits, but above 18446744073709551615, the largest 64-bit value, so the text is a
    // number and fails on range instead.
    EXPECT_EQ(o.lines[2], "error: autoplay: \"99999999999999999999\" is out of range");
    EXPECT_EQ(o.lines[3], "still here");
    // The last command worked, yet the earlier errors still decide the exit code.
    EXPECT_EQ(o.exitCode, 1);
}

TEST_F(ForkwayScript, AScriptThatCannotBeReadFailsInsteadOfPassingEmpty) {
    test::TempDir folder;
    // On Linux a folder can be opened for reading and only the read itself fails, so a check of
    // the open alone would let it pass as an empty script.
    EXPECT_EQ(RunForkway(folder.Path()).exitCode, 2) << "a folder given as the script";
    EXPECT_EQ(RunForkway(folder.Path() + "/missing.txt").exitCode, 2);
    EXPECT_EQ(RunForkway("-", "echo fine\n").exitCode, 0);
}

}  // namespace
}  // namespace fw
