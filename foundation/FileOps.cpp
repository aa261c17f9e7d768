#include "foundation/FileOps.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

std::string TempPrefix(const std::string& base) {
    return "." + base + ".tmp-";
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's pid when name is one of base's temp files: the prefix, digits, '-', digits.
// An empty base matches the temp files of every document.
std::optional<pid_t> TempOwner(std::string_view name, const std::string& base) {
    if (base.empty()) {
        const auto marker = name.rfind(".tmp-");
        if (!name.starts_with('.') || marker == std::string_view::npos || marker < 2) return std::nullopt;
        name.remove_prefix(marker + 5);
    } else {
        const std::string prefix = TempPrefix(base);
        if (!name.starts_with(prefix)) return std::nullopt;
        name.remove_prefix(prefix.size());
    }
    const auto dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view pidText = name.substr(0, dash);
    if (!AllDigits(pidText) || !AllDigits(name.substr(dash + 1)) || pidText.size() > 9) return std::nullopt;
    const long pid = std::stol(std::string(pidText));
    if (pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// EPERM means the process exists under another user: still a live writer.
bool ProcessRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::atomic<unsigned long> tempCounter{0};

}  // namespace

FileStatus FileStatus::Failed(std::string_view step, std::string_view path, int err) {
    FileStatus s;
    s.ok = false;
    s.err = err;
    s.error = std::string(step) + " " + std::string(path) + ": " + std::strerror(err);
    return s;
}

FileStatus PosixFileOps::ReadAll(const std::string& path, std::string& contents) {
    contents.clear();
    // Non-blocking, so a FIFO in a document's place answers at once instead of waiting for a
    // writer forever; then only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return FileStatus::Failed("open", path, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return FileStatus::Failed("examine", path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        FileStatus s = FileStatus::Failed("open", path, EINVAL);
        s.error = "open " + path + ": not a regular file";
        return s;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return FileStatus::Failed("read", path, err);
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileStatus::Ok();
}

bool PosixFileOps::Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

FileStatus PosixFileOps::CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return FileStatus::Failed("create folder", path, ec.value());
    return FileStatus::Ok();
}

FileStatus PosixFileOps::CreateTemp(const std::string& folder, const std::string& base, int& fd,
                                    std::string& tempPath) {
    // A name taken by a stale temp of a recycled pid is skipped, not reused: O_EXCL decides.
    const std::string stem = folder + "/" + TempPrefix(base) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(tempCounter.fetch_add(1));
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return FileStatus::Ok();
        if (errno != EEXIST) return FileStatus::Failed("create temp file", tempPath, errno);
    }
    return FileStatus::Failed("create temp file", tempPath, EEXIST);
}

FileStatus PosixFileOps::WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileStatus::Failed("write", path, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return FileStatus::Ok();
}

FileStatus PosixFileOps::SyncFile(int fd, const std::string& path) {
    if (::fsync(fd) != 0) return FileStatus::Failed("fsync", path, errno);
    return FileStatus::Ok();
}

FileStatus PosixFileOps::Close(int fd, const std::string& path) {
    // On Linux the descriptor is gone even after EINTR, and the data was synced before: retrying
    // could close a descriptor another thread just opened.
    if (::close(fd) != 0 && errno != EINTR) return FileStatus::Failed("close", path, errno);
    return FileStatus::Ok();
}

FileStatus PosixFileOps::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FileStatus::Failed("rename", from + " to " + to, errno);
    return FileStatus::Ok();
}

FileStatus PosixFileOps::SyncDirectory(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileStatus::Failed("open folder", folder, errno);
    // EINVAL: the file system cannot sync a folder at all; the rename is as durable as it gets.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int err = errno;
        ::close(fd);
        return FileStatus::Failed("fsync folder", folder, err);
    }
    ::close(fd);
    return FileStatus::Ok();
}

FileStatus PosixFileOps::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return FileStatus::Failed("remove", path, errno);
    return FileStatus::Ok();
}

std::vector<std::string> PosixFileOps::StaleTemps(const std::string& folder, const std::string& base) {
    std::vector<std::string> stale;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return stale;
    while (const dirent* entry = ::readdir(dir)) {
        const auto owner = TempOwner(entry->d_name, base);
        if (owner && *owner != ::getpid() && !ProcessRuns(*owner))
            stale.push_back(folder + "/" + entry->d_name);
    }
    ::closedir(dir);
    return stale;
}

}  // namespace fw
