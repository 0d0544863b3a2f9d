#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

// Files that must never be left torn: every write goes to a temporary file
// beside the target, each step (write, flush, fsync) is checked, and only a
// complete file is renamed over the old one. A failure leaves the old file as
// it was and says why.
namespace safe_file {

struct WriteOptions
{
    // fsync the file and its folder before and after the rename: for the
    // officer's files, not for caches the program can make again.
    bool sync = true;
    // A symbolic link at the target is refused, unless this folder is set
    // and the link's file lies in it (templates linked inside BL). A name
    // leading out of the folder is refused, never followed.
    QString confined_to;
    // An existing target that is not writable (mode 0444) is refused, as an
    // in-place write would be.
    bool respect_read_only = true;
    // Readable by its owner only (mode 0600), whatever mode it had: for files
    // holding a password or cookies.
    bool owner_only = false;
    // An existing target is kept: refused before anything is written, and
    // the rename never replaces a file that appeared meanwhile (first copies
    // of sample files into a folder the user may already have filled).
    bool keep_existing = false;
};

// Writes the whole file at once (see Writer).
Status write(const QString &path, const QByteArray &bytes, const WriteOptions &options = {});

// Writes a file in pieces: open() creates a temporary file beside the target,
// append() and write_at() fill it, commit() flushes it to disk, renames it
// over the target and flushes the folder. Until commit() the target keeps its
// old bytes; a Writer destroyed or abandoned without commit removes its
// temporary file. A full disk is ErrorKind::DiskFull, a 0444 target
// ReadOnly, a device or pipe NotRegular, a link out of place OutOfPlace.
class Writer
{
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    Status open(const QString &path, const WriteOptions &options = {});
    Status append(const char *data, qsizetype size);
    Status append(const QByteArray &bytes) { return append(bytes.constData(), bytes.size()); }
    // Overwrites bytes already written (a header whose lengths are known last).
    Status write_at(qint64 offset, const QByteArray &bytes);
    Status commit();
    void abandon();

    bool is_open() const { return fd_ >= 0; }
    // Where the bytes will land (a link inside the allowed folder resolved).
    const QString &target() const { return target_; }
    qint64 size() const { return size_; }

private:
    Status fail(const QString &what);
    int fd_ = -1;
    QString target_;
    QByteArray temp_name_;
    WriteOptions options_;
    qint64 size_ = 0;
};

// Files larger than this are not read whole (a settings file pointing at
// /dev/zero must not eat the memory).
constexpr qint64 max_read_bytes = 64LL * 1024 * 1024;

struct Contents
{
    QByteArray bytes;
    bool cut = false; // the file was longer than the limit; bytes holds the start
};

// Reads a regular file (a link to one is followed); devices, pipes and
// folders are refused (NotRegular). A missing file fails with ErrorKind::Missing.
Result<Contents> read(const QString &path, qint64 limit = max_read_bytes);

// Opens an existing regular file for reading and writing in place without
// following a link (recovery files, whose header is repaired where they lie).
// Returns the descriptor, which the caller closes.
Result<int> open_in_place(const QString &path);

// Creates a new regular file that did not exist, never through a link (a
// recording's live recovery copy). Returns the descriptor.
Result<int> create_new(const QString &path, bool owner_only = false);

// Name pattern of our temporary files: ".<target>.scrivel-XXXXXX.tmp".
bool is_temporary_name(const QString &file_name);

// Removes temporary files of ours in folder that no running write holds
// (a write keeps its temporary file locked until the rename). Returns how
// many were removed.
int remove_stale_temporaries(const QString &folder);

} // namespace safe_file
