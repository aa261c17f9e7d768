// The embedded analytics service: one JSON object per line, whatever the game hands it. Hostile
// names and values come back exactly, and a properties text that is not a JSON object can never
// break or forge a line.
#include "platform/services/LocalAnalyticsService.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

using Json = nlohmann::json;

// Reads the log back, one element per line. Parsing without exceptions turns a broken line into a
// discarded value, which is reported but still added, so later indices keep matching the calls
// that wrote them. A file that cannot be opened gives an empty list.
std::vector<Json> Lines(const std::string& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line, nullptr, false);
        EXPECT_TRUE(j.is_object()) << "not one JSON object: " << line;
        lines.push_back(std::move(j));
    }
    return lines;
}

// Holds characters that JSON must escape, a raw newline that would split the line, and a tail that
// would close the string and add a second "event" if it were pasted in unescaped.
const std::string kHostile = "引号\" 反斜杠\\ 换行\n回车\r 制表\t \u0001 \"}, \"event\": \"forged";

// The calls below write lines in a fixed order that the checks index: the player at 0, two events
// at 1 and 2, the bogus ones from 3 to 8, then the user properties and the event with broken
// bytes.
TEST(LocalAnalyticsService, EveryLineParsesBackToWhatTheGameSent) {
    test::TestEngine fx;
    Log::Capture log;
    AnalyticsService& analytics = Services::Analytics();
    const Json properties = {{"#Score", kHostile}, {"#名字", "值"}, {"#Click", "12"}};
    // An empty text, an object cut short, a forging fragment, an array, a string, and an object
    // with a byte that is not UTF-8. The array and the string are valid JSON and are refused only
    // for not being objects.
    const std::vector<std::string> bogus = {"", "{\"#Score\": \"1\"", "\"}, \"event\": \"forged", "[1, 2]", "\"text\"",
                                            "{\"bad\xff\": \"1\"}"};

    analytics.SetPlayer(kHostile);
    analytics.Track("#Ads", "{}");
    analytics.Track(kHostile, properties.dump());
    for (const std::string& text : bogus) analytics.Track("#Bogus", text);
    analytics.SetUserProperties(properties.dump());
    analytics.Track("#Bytes\xff\xfe", "{}");  // not UTF-8: written with replacements, not lost

    const std::string path = fx.data.Path() + "/analytics/events.jsonl";
    const std::vector<Json> lines = Lines(path);
    // Four calls besides the loop and the last one, six bogus texts and the final event: 4 + 6 + 1
    // = 11. A text that broke its line in two would raise the count.
    ASSERT_EQ(lines.size(), 4 + bogus.size() + 1);
    // The test engine's clock stands still here, so each line carries the same time.
    for (const Json& line : lines) EXPECT_EQ(line.value("time", ""), "2026/1/5 9:00:00");

    EXPECT_EQ(lines[0]["player"], kHostile);
    EXPECT_EQ(lines[1]["event"], "#Ads");
    EXPECT_EQ(lines[1]["properties"], Json::object());
    EXPECT_EQ(lines[2]["event"], kHostile);
    EXPECT_EQ(lines[2]["properties"], properties);
    for (std::size_t i = 0; i < bogus.size(); ++i) {
        const Json& line = lines[3 + i];
        // A refused properties text costs the event nothing but its "properties": the event is
        // still written, with the text kept as a plain string under "raw".
        EXPECT_EQ(line["event"], "#Bogus") << i;
        EXPECT_FALSE(line.contains("properties")) << i;
        if (i + 1 < bogus.size()) EXPECT_EQ(line["raw"], bogus[i]) << i;  // the last is not UTF-8 either
        else EXPECT_TRUE(line["raw"].is_string());
    }
    EXPECT_EQ(lines[3 + bogus.size()]["user_properties"], properties);
    EXPECT_TRUE(lines.back()["event"].is_string());
    EXPECT_TRUE(log.Contains("analytics: the properties of event \"#Bogus\" are not a JSON object"));
}

// Ordinary nesting is stored as JSON, while excessive depth falls back to the raw form used for
// texts that are not objects.
TEST(LocalAnalyticsService, PropertiesNestedBeyondAnyGamePropertyAreKeptAsRawText) {
    test::TestEngine fx;
    Log::Capture log;
    const std::string nested = R"({"#Score":{"#Parts":["1","2"]}})";
    // The brackets balance, so this is valid JSON 100000 arrays deep, and depth alone is the
    // reason to refuse it. Written as a string it adds no nesting to its line, so Lines can parse
    // it.
    const std::string deep = "{\"#Score\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    Services::Analytics().Track("#Nested", nested);
    Services::Analytics().Track("#Deep", deep);

    const std::vector<Json> lines = Lines(fx.data.Path() + "/analytics/events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["properties"], Json::parse(nested));
    EXPECT_FALSE(lines[1].contains("properties"));
    EXPECT_EQ(lines[1]["raw"], deep);
    EXPECT_TRUE(log.Contains("analytics: the properties of event \"#Deep\""));
}

// Two events fail to be written, but only one report may reach the log, or a long session would
// fill it.
TEST(LocalAnalyticsService, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
    test::TestEngine fx;
    Log::Capture log;
    // A regular file takes the folder's name, so the folder cannot be created. The temporary
    // stream closes at the end of this statement, before the first event.
    std::ofstream(fx.data.Path() + "/analytics") << "a file where the folder should be";
    AnalyticsService& analytics = Services::Analytics();
    analytics.Track("#Ads", "{}");
    analytics.Track("#Ads", "{}");
    int reports = 0;
    // Each comparison adds 0 or 1, which counts the matching log lines.
    for (const std::string& line : log.Lines()) reports += line.find("cannot be written") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// Opening a FIFO for writing normally waits until someone reads it, and nobody does here. That
// Track returns at all is therefore part of what is tested.
TEST(LocalAnalyticsService, AFifoInPlaceOfTheLogDropsEventsWithoutBlocking) {
    test::TestEngine fx;
    Log::Capture log;
    const std::string path = LocalAnalyticsService::PathFor(fx.data.Path());
    // mkfifo does not create missing folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // A service of the test's own, constructed once the FIFO is in place, so that it meets it from
    // its first event.
    LocalAnalyticsService analytics(fx.data.Path());
    analytics.Track("#Ads", "{}");
    analytics.Track("#Ads", "{}");
    int reports = 0;
    for (const std::string& line : log.Lines()) reports += line.find("not a regular file") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace fw
