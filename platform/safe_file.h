#pragma once

#include <QByteArray>
#include <QString>

// Files that must never be left torn: every write goes to a temporary file
// beside the target, each step (write, flush, fsync) is checked, and only a
// complete file is renamed over the old one. A failure leaves the old file as
// it was and says why.
namespace safe_file {

struct Result
{
    bool ok = false;
    QString reason; // why it failed; "" on success

    explicit operator bool() const { return ok; }
    static Result success() { return {true, QString()}; }
    static Result failure(const QString &why) { return {false, why}; }
};

struct WriteOptions
{
    // fsync the file and its folder before and after the rename: for the
    // officer's files, not for caches the program can make again.
    bool sync = true;
    // When set, the target (after following a symbolic link) must lie in
    // this folder; a link pointing elsewhere is refused, never followed.
    QString confined_to;
    // An existing target that is not writable (mode 0444) is refused, as an
    // in-place write would be.
    bool respect_read_only = true;
    // Readable by its owner only (mode 0600), whatever mode it had: for files
    // holding a password or cookies.
    bool owner_only = false;
};

Result write(const QString &path, const QByteArray &bytes, const WriteOptions &options = {});

// Files larger than this are not read whole (a settings file pointing at
// /dev/zero must not eat the memory).
constexpr qint64 max_read_bytes = 64LL * 1024 * 1024;

struct ReadResult
{
    bool ok = false;
    QString reason;
    QByteArray bytes;
    bool cut = false; // the file was longer than the limit; bytes holds the start
};

// Reads a regular file (a link to one is followed); devices, pipes and
// folders are refused. A missing file gives ok = false with reason "missing".
ReadResult read(const QString &path, qint64 limit = max_read_bytes);

// Name pattern of our temporary files: ".<target>.scrivel-XXXXXX.tmp".
bool is_temporary_name(const QString &file_name);

// Removes temporary files of ours in folder that no running write holds
// (a write keeps its temporary file locked until the rename). Returns how
// many were removed.
int remove_stale_temporaries(const QString &folder);

} // namespace safe_file
