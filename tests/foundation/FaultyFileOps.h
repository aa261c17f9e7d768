// Real files, except that one chosen step fails on its n-th call the way the system would.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include <unistd.h>

#include "foundation/FileOps.h"

namespace fw::test {

class FaultyFileOps : public PosixFileOps {
  public:
    enum class Step { CreateTemp, Write, SyncFile, Close, Rename, SyncDirectory, CreateFolder };

    // call counts from 1 over the whole life of this object; err is what the step reports.
    void FailAt(Step step, int call, int err = ENOSPC) {
        step_ = step;
        failCall_ = call;
        err_ = err;
        for (int& c : calls_) c = 0;
    }
    void Heal() { failCall_ = 0; }

    FileStatus CreateDirectories(const std::string& path) override {
        if (Fails(Step::CreateFolder)) return FileStatus::Failed("create folder", path, err_);
        return PosixFileOps::CreateDirectories(path);
    }
    FileStatus CreateTemp(const std::string& folder, const std::string& base, int& fd,
                          std::string& tempPath) override {
        if (Fails(Step::CreateTemp)) return FileStatus::Failed("create temp file", folder, err_);
        return PosixFileOps::CreateTemp(folder, base, fd, tempPath);
    }
    FileStatus WriteAll(int fd, std::string_view bytes, const std::string& path) override {
        // A disk that fills up mid-file: the first half lands, then the write fails.
        if (Fails(Step::Write)) {
            PosixFileOps::WriteAll(fd, bytes.substr(0, bytes.size() / 2), path);
            return FileStatus::Failed("write", path, err_);
        }
        return PosixFileOps::WriteAll(fd, bytes, path);
    }
    FileStatus SyncFile(int fd, const std::string& path) override {
        if (Fails(Step::SyncFile)) return FileStatus::Failed("fsync", path, err_);
        return PosixFileOps::SyncFile(fd, path);
    }
    FileStatus Close(int fd, const std::string& path) override {
        // close() reporting an error has still released the descriptor.
        if (Fails(Step::Close)) {
            ::close(fd);
            return FileStatus::Failed("close", path, err_);
        }
        return PosixFileOps::Close(fd, path);
    }
    FileStatus Rename(const std::string& from, const std::string& to) override {
        if (Fails(Step::Rename)) return FileStatus::Failed("rename", from + " to " + to, err_);
        return PosixFileOps::Rename(from, to);
    }
    FileStatus SyncDirectory(const std::string& folder) override {
        if (Fails(Step::SyncDirectory)) return FileStatus::Failed("fsync folder", folder, err_);
        return PosixFileOps::SyncDirectory(folder);
    }

  private:
    bool Fails(Step step) {
        const int call = ++calls_[static_cast<int>(step)];
        return failCall_ > 0 && step == step_ && call == failCall_;
    }

    Step step_ = Step::Write;
    int failCall_ = 0;
    int err_ = ENOSPC;
    int calls_[7] = {};
};

}  // namespace fw::test

namespace fw::test {

// Real files until the n-th step that changes the disk, where the process "dies": a write
// lands half, and that step and every later one changes nothing and fails. What the disk holds
// then is what a kill at that moment leaves; a new store on the same folder is the restart.
class DyingFileOps : public PosixFileOps {
  public:
    explicit DyingFileOps(int dieAtStep) : dieAt_(dieAtStep) {}
    bool Died() const { return steps_ >= dieAt_; }
    int Steps() const { return steps_; }

    FileStatus CreateDirectories(const std::string& path) override {
        if (Dies()) return Dead("create folder", path);
        return PosixFileOps::CreateDirectories(path);
    }
    FileStatus CreateTemp(const std::string& folder, const std::string& base, int& fd,
                          std::string& tempPath) override {
        if (Dies()) return Dead("create temp file", folder);
        return PosixFileOps::CreateTemp(folder, base, fd, tempPath);
    }
    FileStatus WriteAll(int fd, std::string_view bytes, const std::string& path) override {
        if (Dies()) {
            if (steps_ == dieAt_) PosixFileOps::WriteAll(fd, bytes.substr(0, bytes.size() / 2), path);
            return Dead("write", path);
        }
        return PosixFileOps::WriteAll(fd, bytes, path);
    }
    FileStatus SyncFile(int fd, const std::string& path) override {
        if (Dies()) return Dead("fsync", path);
        return PosixFileOps::SyncFile(fd, path);
    }
    FileStatus Close(int fd, const std::string& path) override {
        if (Dies()) {
            ::close(fd);
            return Dead("close", path);
        }
        return PosixFileOps::Close(fd, path);
    }
    FileStatus Rename(const std::string& from, const std::string& to) override {
        if (Dies()) return Dead("rename", from);
        return PosixFileOps::Rename(from, to);
    }
    FileStatus SyncDirectory(const std::string& folder) override {
        if (Dies()) return Dead("fsync folder", folder);
        return PosixFileOps::SyncDirectory(folder);
    }
    FileStatus Remove(const std::string& path) override {
        if (Dies()) return Dead("remove", path);
        return PosixFileOps::Remove(path);
    }

  private:
    bool Dies() { return ++steps_ >= dieAt_; }
    static FileStatus Dead(std::string_view step, const std::string& path) {
        return FileStatus::Failed(step, path, EIO);
    }
    int dieAt_;
    int steps_ = 0;
};

}  // namespace fw::test
