#include "platform/engine/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/engine/FileKind.h"

namespace fw {
namespace {

struct LogState {
    std::recursive_mutex mutex;
    bool echo = true;
    std::FILE* echoStream = nullptr;  // null: stderr
    std::ofstream file;
    std::vector<Log::Capture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

// A line can carry text from outside (an address, a file's content): a newline or another
// control character in it must not forge a second line or drive the terminal.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

void Log::WriteLine(std::string_view text, bool echo) {
    LogState& s = State();
    const std::string line = OneLine(text);
    std::lock_guard lock(s.mutex);
    if (echo && s.echo) {
        std::FILE* out = s.echoStream ? s.echoStream : stderr;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    }
    if (s.file.is_open()) {
        s.file << line << '\n';
        s.file.flush();
    }
    for (Capture* c : s.captures) c->lines_.emplace_back(line);
}

void Log::Write(std::string_view text) { WriteLine(text, true); }

void Log::WriteToFile(std::string_view text) { WriteLine(text, false); }

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    // A FIFO in the log's place would block the game at start until something reads it.
    if (!CanOpenAsFile(path)) {
        Write(path + ": not a regular file; the log goes to stderr only");
        return;
    }
    s.file.open(path, std::ios::app);
}

void Log::SetEcho(bool toStderr) {
    std::lock_guard lock(State().mutex);
    State().echo = toStderr;
}

void Log::SetEchoStream(std::FILE* stream) {
    std::lock_guard lock(State().mutex);
    State().echoStream = stream;
}

// A capture silences stderr so test output shows only what fails.
Log::Capture::Capture() : previousEcho_(State().echo) {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
    State().echo = false;
}

Log::Capture::~Capture() {
    std::lock_guard lock(State().mutex);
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
