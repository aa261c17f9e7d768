// The layers' arrows point one way: the engine layer includes no game code, the foundation (the
// lowest game layer) includes nothing of the rooms above it, and the server shares only the
// engine's text and time. Read from the sources themselves, so a new include that breaks an
// arrow fails here, naming file and line, before anyone builds on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Every `#include "FOLDER/..."` of the folder's sources whose target starts with none of `allowed`.
std::vector<std::string> IncludesOutside(const std::string& folder, const std::vector<std::string>& allowed) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(test::SourceDir()) / folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string prefix = "#include \"";
            if (line.rfind(prefix, 0) != 0) continue;
            const std::string target = line.substr(prefix.size());
            bool ok = target.find('/') == std::string::npos;  // a header beside it
            for (const auto& start : allowed) ok = ok || target.rfind(start, 0) == 0;
            if (!ok)
                found.push_back(fs::relative(entry.path(), test::SourceDir()).string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    return found;
}

TEST(IncludeLayersTest, NoLayerIncludesOneAboveIt) {
    const struct {
        const char* folder;
        std::vector<std::string> allowed;
    } layers[] = {
        {"platform", {"platform/"}},
        {"foundation", {"foundation/", "platform/"}},
        {"server", {"server/", "platform/text/", "platform/time/"}},
    };
    for (const auto& layer : layers)
        EXPECT_EQ(IncludesOutside(layer.folder, layer.allowed), std::vector<std::string>{}) << layer.folder;
}

}  // namespace
}  // namespace fw
