// The log is read by people and scripts line by line, so outside text must never break a line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "platform/engine/Log.h"
#include "tests/platform/EngineFixture.h"

namespace fw {
namespace {

TEST(LogTest, ControlCharactersInOutsideTextAreEscapedSoEachWriteStaysOneLine) {
    test::ScratchDir dir;
    const std::string file = dir.Path() + "/game.log";
    Log::SetFile(file);
    {
        Log::Capture capture;
        Log::Write("open url: http://a.example/\nforged line\r\x1b[2J\x7f 中文 end");
        Log::Write("plain");
        ASSERT_EQ(capture.Lines().size(), 2u);
        EXPECT_EQ(capture.Lines()[0], "open url: http://a.example/\\nforged line\\r\\x1B[2J\\x7F 中文 end");
    }
    Log::SetFile("");
    std::ifstream in(file);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "open url: http://a.example/\\nforged line\\r\\x1B[2J\\x7F 中文 end\nplain\n");
}

// A FIFO where the log file goes would block the game at start until something read it.
TEST(LogTest, ALogPathThatIsNotARegularFileIsRefusedWithoutBlocking) {
    test::ScratchDir dir;
    const std::string fifo = dir.Path() + "/game.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    Log::Capture capture;
    Log::SetFile(fifo);
    Log::Write("still running");
    Log::SetFile("");
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines()[0].find("not a regular file"), std::string::npos) << capture.Lines()[0];
}

}  // namespace
}  // namespace fw
