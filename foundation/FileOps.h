// The file steps under the save store, one call per POSIX step so that each can fail on its own:
// the store checks every one, and tests replace this seam to fail a chosen step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The outcome of one step. On failure, error reads "<step> <path>: <strerror text>" and
// err holds the errno value.
struct FileStatus {
    bool ok = true;
    int err = 0;
    std::string error;

    explicit operator bool() const { return ok; }
    static FileStatus Ok() { return {}; }
    static FileStatus Failed(std::string_view step, std::string_view path, int err);
};

class FileOps {
  public:
    virtual ~FileOps() = default;

    // Only a regular file is read; anything else (a FIFO, a folder) fails at once, unread.
    virtual FileStatus ReadAll(const std::string& path, std::string& contents) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual FileStatus CreateDirectories(const std::string& path) = 0;  // present already is fine

    // A new file in folder, opened for writing with O_CREAT|O_EXCL under a name no other writer
    // uses: ".<base>.tmp-<pid>-<counter>".
    virtual FileStatus CreateTemp(const std::string& folder, const std::string& base, int& fd,
                                  std::string& tempPath) = 0;
    virtual FileStatus WriteAll(int fd, std::string_view bytes, const std::string& path) = 0;
    virtual FileStatus SyncFile(int fd, const std::string& path) = 0;
    virtual FileStatus Close(int fd, const std::string& path) = 0;
    virtual FileStatus Rename(const std::string& from, const std::string& to) = 0;
    virtual FileStatus SyncDirectory(const std::string& folder) = 0;
    virtual FileStatus Remove(const std::string& path) = 0;

    // Temp files of base in folder left by writers that no longer run (killed mid-save); a
    // temp of a live process, this one included, is never listed. An empty base lists the
    // leftovers of every document in folder.
    virtual std::vector<std::string> StaleTemps(const std::string& folder, const std::string& base) = 0;
};

class PosixFileOps : public FileOps {
  public:
    FileStatus ReadAll(const std::string& path, std::string& contents) override;
    bool Exists(const std::string& path) override;
    FileStatus CreateDirectories(const std::string& path) override;
    FileStatus CreateTemp(const std::string& folder, const std::string& base, int& fd,
                          std::string& tempPath) override;
    FileStatus WriteAll(int fd, std::string_view bytes, const std::string& path) override;
    FileStatus SyncFile(int fd, const std::string& path) override;
    FileStatus Close(int fd, const std::string& path) override;
    FileStatus Rename(const std::string& from, const std::string& to) override;
    FileStatus SyncDirectory(const std::string& folder) override;
    FileStatus Remove(const std::string& path) override;
    std::vector<std::string> StaleTemps(const std::string& folder, const std::string& base) override;
};

}  // namespace fw
