#pragma once

#include <QString>

// An advisory lock (flock) on a file or folder, shared by every instance of
// the program on this machine: held from construction until destruction.
// Writers of the same files take the same lock, so their read-modify-write
// steps do not interleave.
class FileLock
{
public:
    // Waits up to timeout_ms for the lock (-1: without bound). A missing
    // file is created empty (mode 0644); a folder is locked as it is.
    explicit FileLock(const QString &path, int timeout_ms = -1);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool held() const { return fd_ >= 0; }
    // Why the lock is not held ("" when held).
    const QString &reason() const { return reason_; }

private:
    int fd_ = -1;
    QString reason_;
};
