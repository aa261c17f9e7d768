// Redis and forkway-server as child processes of a test: Redis on a free loopback port with a
// throw-away folder, the server against it on a port it picks itself. Both are stopped by their
// process id when the test's objects go, and nothing listens beyond 127.0.0.1.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/BuildPaths.h"

extern char** environ;

namespace fw::test {

// A child process started from an argument list (never a shell), its output in a file.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(SIGKILL); }

    // With `pipeInput`, Send() writes to the process's standard input.
    void Start(const std::vector<std::string>& argv, const std::string& logPath, bool pipeInput = false) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int input[2] = {-1, -1};
        if (pipeInput) {
            // Close-on-exec, so no process started later holds the input open past Finish().
            if (pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for " + argv[0]);
            posix_spawn_file_actions_adddup2(&actions, input[0], 0);
            posix_spawn_file_actions_addclose(&actions, input[1]);
        }
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        const int error = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (pipeInput) {
            close(input[0]);
            input_ = input[1];
        }
        if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
        logPath_ = logPath;
    }

    void Send(const std::string& text) {
        if (input_ < 0 || write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot write to the child's input");
    }
    // Ends the input and waits for the process to finish; its exit status.
    int Finish() {
        if (input_ >= 0) close(input_);
        input_ = -1;
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Sends the signal and waits for the process to end.
    void Stop(int signal = SIGTERM) {
        if (input_ >= 0) close(input_);
        input_ = -1;
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // Sends the signal and leaves the process be (SIGSTOP, SIGCONT).
    void Signal(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
    }

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }

    std::string Log() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::string logPath_;
};

inline int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// True once something accepts a connection and answers `request` with text starting `expected`.
inline bool Answers(int port, const std::string& request, const std::string& expected) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        timeval timeout{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[256];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        ok = got > 0 && std::string(buffer, static_cast<size_t>(got)).rfind(expected, 0) == 0;
    }
    close(fd);
    return ok;
}

// Polls `ready` every few milliseconds for up to five seconds: starting a process is the one
// wait these tests cannot avoid.
template <class F>
bool WaitFor(F ready, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A scratch folder removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-server-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// redis-server with an append-only file in a scratch folder, so a stopped and restarted Redis
// keeps what it acknowledged.
class RedisProcess {
public:
    RedisProcess() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = FreeLoopbackPort();
            if (TryStart()) return;
        }
        throw std::runtime_error("redis-server did not start: " + process_.Log());
    }

    int Port() const { return port_; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    void Stop() { process_.Stop(SIGTERM); }
    void Freeze() { process_.Signal(SIGSTOP); }  // a Redis that hangs: connected, never answering
    void Thaw() { process_.Signal(SIGCONT); }
    void Restart() {
        if (!TryStart()) throw std::runtime_error("redis-server did not start again: " + process_.Log());
    }

private:
    ScratchDir dir_;
    ChildProcess process_;
    int port_ = 0;

    bool TryStart() {
        process_.Start({fw::test::RedisServerBinary(), "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                        "--appendonly", "yes", "--appendfsync", "everysec", "--dir", dir_.Path(), "--protected-mode", "yes"},
                       dir_.Path() + "/redis.log");
        const bool up = WaitFor([&] { return !process_.Running() || Answers(port_, "PING\r\n", "+PONG"); }) && process_.Running();
        if (!up) process_.Stop(SIGKILL);
        return up;
    }
};

// forkway-server against a Redis, on a port of its own choice (read from its first line).
class ServerProcess {
public:
    ServerProcess(const std::string& redisUrl, std::vector<std::string> extraArgs = {})
        : redisUrl_(redisUrl), extraArgs_(std::move(extraArgs)) {
        Start("127.0.0.1:0");
    }

    int Port() const { return port_; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Kill() { process_.Stop(SIGKILL); }
    void Stop() { process_.Stop(SIGTERM); }
    void Restart() { Start("127.0.0.1:" + std::to_string(port_)); }  // the same address as before
    void Signal(int signal) { process_.Signal(signal); }  // and leaves it running its course
    bool Running() { return process_.Running(); }
    std::string Log() const { return process_.Log(); }

private:
    ScratchDir dir_;
    ChildProcess process_;
    std::string redisUrl_;
    std::vector<std::string> extraArgs_;
    int port_ = 0;

    void Start(const std::string& listen) {
        std::vector<std::string> argv{fw::test::ServerBinary(), "--redis", redisUrl_, "--listen", listen, "--threads", "2"};
        argv.insert(argv.end(), extraArgs_.begin(), extraArgs_.end());
        // Tests of the boards' other rules post without replays: the verified top is asked for.
        if (std::find(argv.begin(), argv.end(), "--verified-top") == argv.end()) argv.insert(argv.end(), {"--verified-top", "0"});
        process_.Start(argv, dir_.Path() + "/server.log");
        const std::string listening = "listening on 127.0.0.1:";
        std::size_t at = std::string::npos;
        std::string log;
        const bool up = WaitFor([&] {
            log = process_.Log();
            at = log.find(listening);
            return (at != std::string::npos && log.find(' ', at + listening.size()) != std::string::npos) || !process_.Running();
        });
        if (!up || at == std::string::npos) throw std::runtime_error("forkway-server did not start: " + process_.Log());
        port_ = std::stoi(log.substr(at + listening.size()));
    }
};

}  // namespace fw::test
