// The game's log: plain text lines without levels, to stderr and to a log file. Lines may be
// written from any thread.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Log {
public:
    static void Write(std::string_view line);           // one line; a trailing newline is added
    static void WriteToFile(std::string_view line);     // the same, but kept out of stderr (detail for the file)

    static void SetFile(const std::string& path);       // also append every line to this file ("" = none)
    static void SetEcho(bool toStderr);                 // stderr output on or off (on by default)
    // Where the echo goes instead of stderr (null: stderr again), for while stderr's own file
    // descriptor is pointed elsewhere.
    static void SetEchoStream(std::FILE* stream);

    // Collects every line written while it lives, for tests and the console's `log` command.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& Lines() const { return lines_; }
        bool Contains(std::string_view fragment) const;  // some line holds the fragment
        void Clear() { lines_.clear(); }

    private:
        friend class Log;
        std::vector<std::string> lines_;
        bool previousEcho_;
    };

private:
    static void WriteLine(std::string_view line, bool echo);
};

}  // namespace fw
