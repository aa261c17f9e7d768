// The answers written without a JSON tree must read exactly as nlohmann's dump of the same object
// would: the game parses either, and a client comparing texts must not see a difference.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

#include "server/JsonWriter.h"

namespace fw::server {
namespace {

// Compact, on one line, with valid UTF-8 left unescaped. The replace handler puts U+FFFD in place
// of broken bytes; the default strict one would throw on the malformed texts below.
std::string Dumped(const nlohmann::json& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

TEST(JsonWriter, NumbersReadAsDumpWritesThem) {
    // Whole values must keep their fraction, as in 20.0 rather than 20, and -0.0 its sign. The
    // last entry is the smallest subnormal double.
    const double numbers[] = {0.0, -0.0, 1.5, 20.0, 123456789.0, 0.1, 1e-7, 1e300, -2.5e-300,
                              3.4028234663852886e38, 9223372036854775807.0, 4.9e-324};
    for (double value : numbers) {
        JsonWriter writer;
        writer.BeginArray().Number(value).EndArray();
        EXPECT_EQ(writer.Take(), Dumped(nlohmann::json::array({value}))) << value;
    }
    // JSON has no NaN or infinity, and dump writes null for both.
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        JsonWriter writer;
        writer.BeginArray().Number(value).EndArray();
        EXPECT_EQ(writer.Take(), "[null]");
    }
    JsonWriter integers;
    // The largest long long shows a detour through double, which would round it up to
    // 9223372036854775808.
    integers.BeginArray().Integer(0).Integer(-1).Integer(std::numeric_limits<long long>::max()).EndArray();
    EXPECT_EQ(integers.Take(), Dumped(nlohmann::json::array({0, -1, std::numeric_limits<long long>::max()})));
}

TEST(JsonWriter, StringsAreEscapedAsDumpEscapesThem) {
    // The malformed texts also pin how many replacement marks are written and where reading
    // resumes: after a cut-short character, the space and quotes must still come through, the
    // quotes escaped.
    const std::string texts[] = {
        "", "plain", "quote \" and backslash \\", "tab\tnew\nline\r\b\f", std::string("nul\0one\x01\x1f\x7f", 12),
        "玩家一号", "emoji 😀", "\xe4\xb8",          // cut short
        "bad \xff byte", "\xc0\xaf overlong", "\xed\xa0\x80 surrogate", "after \xe4\xb8 \"quote\"",
    };
    for (const std::string& text : texts) {
        JsonWriter writer;
        writer.BeginObject().Key("nickname").String(text).EndObject();
        EXPECT_EQ(writer.Take(), Dumped(nlohmann::json{{"nickname", text}})) << text;
    }
}

TEST(JsonWriter, NestedShapesMatchTheTree) {
    JsonWriter writer;
    // nlohmann's default object sorts its keys, so the keys are written here in alphabetical order
    // at both levels.
    writer.BeginObject().Key("board").String("Score").Key("entries").BeginArray();
    for (int i = 1; i <= 2; ++i)
        writer.BeginObject().Key("nickname").String("n").Key("rank").Integer(i).Key("verified").Bool(i == 1).EndObject();
    writer.EndArray().Key("later").BeginArray().EndArray().Key("none").Null().EndObject();
    // The empty array is spelled out because bare braces would become null.
    const nlohmann::json tree = {{"board", "Score"},
                                 {"entries", {{{"nickname", "n"}, {"rank", 1}, {"verified", true}}, {{"nickname", "n"}, {"rank", 2}, {"verified", false}}}},
                                 {"later", nlohmann::json::array()},
                                 {"none", nullptr}};
    EXPECT_EQ(writer.Take(), Dumped(tree));
}

}  // namespace
}  // namespace fw::server
