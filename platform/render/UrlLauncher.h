// Hands web addresses to the desktop's opener (xdg-open) in a child process, with the address
// as its one argument and never through a shell, so nothing in an address can run as a command.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace fw {

class UrlLauncher {
public:
    explicit UrlLauncher(std::string program = "xdg-open");
    ~UrlLauncher();  // collects the openers that have finished; never waits for the others
    UrlLauncher(const UrlLauncher&) = delete;
    UrlLauncher& operator=(const UrlLauncher&) = delete;

    // The opener's process id, or -1 when the address is refused (logged) or no process starts.
    pid_t Open(const std::string& url);
    void Reap();  // collects finished openers, so none lingers as a zombie

    // Only http and https addresses without spaces or control characters are handed on: an
    // address is content, and the opener would also run files and other schemes.
    static bool Openable(std::string_view url);

private:
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace fw
