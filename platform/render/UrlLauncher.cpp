#include "platform/render/UrlLauncher.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/Log.h"

namespace fw {
namespace {

constexpr int kExecFailed = 127;  // the shell's code for "command not found"
constexpr int kFallbackFdLimit = 1024;  // closed one by one where the kernel cannot close a range

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

UrlLauncher::UrlLauncher(std::string program) : program_(std::move(program)) {}

UrlLauncher::~UrlLauncher() { Reap(); }

bool UrlLauncher::Openable(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view head(lower);
    const std::size_t schemeLength = StartsWith(head, "https://") ? 8 : StartsWith(head, "http://") ? 7 : 0;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || u == 0x7F;
    });
}

pid_t UrlLauncher::Open(const std::string& url) {
    Reap();
    if (!Openable(url)) {
        Log::Write("not opening \"" + url + "\": only http and https addresses are opened");
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The child: only async-signal-safe calls until exec. The game's own files (its log, its
        // font, the music it plays) are not the opener's: a browser it starts can outlive
        // the game and would hold them open.
        if (close_range(3, ~0U, 0) != 0)
            for (int fd = 3; fd < kFallbackFdLimit; ++fd) close(fd);
        char* const argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()), nullptr};
        execvp(argv[0], argv);
        _exit(kExecFailed);
    }
    if (pid < 0) {
        Log::Write("cannot start " + program_ + " for " + url);
        return -1;
    }
    children_.push_back(pid);
    return pid;
}

void UrlLauncher::Reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || done < 0;  // finished, or already collected by someone else
    });
}

}  // namespace fw
