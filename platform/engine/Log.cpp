#include "platform/engine/Log.h"

#include <cstdio>
#include <fstream>

namespace fw {
namespace {

struct LogState {
    bool echo = true;
    std::ofstream file;
    std::vector<Log::Capture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(std::string_view line) {
    LogState& s = State();
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file.is_open()) {
        s.file << line << '\n';
        s.file.flush();
    }
    for (Capture* c : s.captures) c->lines_.emplace_back(line);
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void Log::SetEcho(bool toStderr) { State().echo = toStderr; }

// A capture silences stderr so test output shows only what fails.
Log::Capture::Capture() : previousEcho_(State().echo) {
    State().captures.push_back(this);
    State().echo = false;
}

Log::Capture::~Capture() {
    auto& list = State().captures;
    std::erase(list, this);
    State().echo = previousEcho_;
}

bool Log::Capture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace fw
