/*
 * Keeps a locked on-disk WAV copy of the recording in progress and, at program start, turns copies
 * left behind into saved files. RecoveryFile::open creates the file with an empty recording's
 * header, append writes audio after the 44-byte header, sync rewrites the header and flushes,
 * remove deletes the file and close leaves it behind. recover_unsaved_recordings walks the
 * recovery folder, skips files still locked by a running program, repairs each header from the
 * file size and moves the file into BL without replacing anything, copying when BL is on another
 * file system. Anything that is not a recording is set aside in the damaged folder.
 */
#include "capture/audio/recovery_file.h"

#include "capture/audio/audio_log.h"
#include "capture/audio/audio_messages.h"
#include "platform/evidence_manifest.h"
#include "platform/paths.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace capture {
namespace {

// The same pattern writes the start time into recovery names and parses it back during recovery.
const QString name_time_format = QStringLiteral("yyyyMMdd-HHmmss");

// errno is read first because building the message may change it; a full disk or exhausted quota
// is reported as DiskFull so callers can tell it apart.
Failure io_failure(const QString &what, const QString &path)
{
    const int error = errno;
    return Failure(what + u' ' + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)),
                   error == ENOSPC || error == EDQUOT ? ErrorKind::DiskFull : ErrorKind::Other);
}

// pwrite at an explicit offset needs no shared file position; it retries on EINTR, continues after
// short writes, and treats a zero-byte write as a full disk.
bool write_all_at(int fd, const char *bytes, qsizetype size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, static_cast<size_t>(size), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= n;
        at += n;
    }
    return true;
}

// Rewrites the two length fields from the file's real size (whole frames of
// the block alignment its header names).
bool repair_header(int fd, qint64 file_size, const QByteArray &header)
{
    // The block alignment is read from offset 32 of the file's own header; max(1, ...) keeps a
    // zero there from dividing by zero.
    const int block_align = std::max<int>(1, qFromLittleEndian<std::uint16_t>(header.constData() + 32));
    // The data length is the size after the 44-byte header, capped so that data + 36 still fits
    // the 32-bit RIFF size. Example: a 1045-byte file with block alignment 2 gives 1001, trimmed
    // to 1000.
    qint64 data = std::clamp<qint64>(file_size - 44, 0, 0xFFFFFFFFLL - 36);
    data -= data % block_align;
    // Only the RIFF size at offset 4 and the data size at offset 40 are copied from this fresh
    // header, so its default format never reaches the file.
    const QByteArray lengths = wav_header(WavFormat{}, static_cast<std::uint32_t>(data));
    return write_all_at(fd, lengths.constData() + 4, 4, 4) && write_all_at(fd, lengths.constData() + 40, 4, 40)
        && ::fdatasync(fd) == 0;
}

bool name_taken(const QString &path)
{
    struct stat st
    {};
    // lstat does not follow links, so a link with that name counts as taken even if it points
    // nowhere.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Moves the name from into folder as base + suffix, numbered when taken;
// never replaces anything. Returns the new path, or "" (errno set).
QString move_without_replacing(const QString &from, const QString &folder, const QString &base, const QString &suffix)
{
    const QByteArray source = QFile::encodeName(from);
    // Tries base, base-2 up to base-999; the first name free at rename time wins.
    for (int n = 1; n < 1000; ++n) {
        const QString to = folder + u'/' + base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        const QByteArray target = QFile::encodeName(to);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return to;
        // EEXIST from RENAME_NOREPLACE means that name is taken, so the next number is tried.
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL) // a file system without RENAME_NOREPLACE: look, then rename
            return {};
        if (name_taken(to))
            continue;
        // Other errors, EXDEV among them, end the loop with errno still set for the caller to
        // check.
        return ::rename(source.constData(), target.constData()) == 0 ? to : QString();
    }
    // All 999 names were taken.
    errno = EEXIST;
    return {};
}

// The recording on another file system than BL: copied from the open
// descriptor through the safe writer, then the original removed.
Result<QString> copy_into_bl(int fd, const QString &from, const QString &base)
{
    QString to;
    // Picks the first BL name not taken, numbered from -2 onwards like move_without_replacing.
    for (int n = 1; to.isEmpty() || name_taken(to); ++n)
        to = paths::in_bl(base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".wav"));
    safe_file::Writer out;
    if (Status s = out.open(to); !s)
        return s.failure();
    // Reads through the already open and locked descriptor, so the copy comes from the file that
    // was checked, in 1 MiB pieces.
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, piece.data(), static_cast<size_t>(piece.size()), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return io_failure(QStringLiteral("cannot read"), from);
        if (n == 0)
            break;
        if (Status s = out.append(piece.constData(), n); !s)
            return s.failure();
        at += n;
    }
    // The original is unlinked only after the copy is committed; any earlier failure leaves it in
    // place for the next start.
    if (Status s = out.commit(); !s)
        return s.failure();
    ::unlink(QFile::encodeName(from).constData());
    return to;
}

} // namespace

RecoveryFile::~RecoveryFile()
{
    close();
}

QString RecoveryFile::folder()
{
    return paths::cache_dir() + QStringLiteral("/recovery");
}

QString RecoveryFile::damaged_folder()
{
    return paths::cache_dir() + QStringLiteral("/damaged");
}

Status RecoveryFile::open(const WavFormat &format, const QDateTime &start)
{
    // A file still open is synced and left for recovery before the new one starts.
    close();
    format_ = format;
    data_bytes_ = 0;
    unsynced_bytes_ = 0;
    broken_ = false;
    if (!QDir().mkpath(folder()))
        return Failure(QStringLiteral("cannot make the folder ") + folder());
    // The start time and process id keep names apart between recordings and between running copies
    // of the program.
    const QString base =
        folder() + QStringLiteral("/recording-%1-%2").arg(start.toString(name_time_format)).arg(::getpid());
    // A second recording in the same second gets a numbered name.
    path_ = base + QStringLiteral(".wav");
    // Numbering stops at 99; the last name is then handed to create_new as is.
    for (int n = 2; name_taken(path_) && n < 100; ++n)
        path_ = base + QStringLiteral("-%1.wav").arg(n);
    const Result<int> created = safe_file::create_new(path_, true);
    if (!created)
        return created.failure();
    fd_ = created.value();
    // The non-blocking exclusive lock is what recover_unsaved_recordings tests to skip files a
    // running program still holds.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const Failure failed = io_failure(QStringLiteral("cannot lock"), path_);
        remove();
        return failed;
    }
    const QByteArray header = wav_header(format_, 0);
    // An empty recording's header is written and flushed first, so a crash straight after leaves a
    // 44-byte file that recovery simply deletes.
    if (!write_all_at(fd_, header.constData(), header.size(), 0) || ::fdatasync(fd_) != 0) {
        const Failure failed = io_failure(QStringLiteral("cannot write"), path_);
        remove();
        return failed;
    }
    return Status::success();
}

Status RecoveryFile::append(const char *bytes, qsizetype size)
{
    // broken_ is never cleared here: after one failed write every later append fails until open
    // starts a new file.
    if (fd_ < 0 || broken_)
        return Failure(QStringLiteral("no recovery file"));
    if (size <= 0)
        return Status::success();
    // Audio goes right after the 44-byte header: with 1000 bytes already written, the next piece
    // starts at offset 1044.
    if (!write_all_at(fd_, bytes, size, 44 + data_bytes_)) {
        broken_ = true;
        return io_failure(QStringLiteral("cannot write"), path_);
    }
    data_bytes_ += size;
    unsynced_bytes_ += size;
    // A header rewrite and flush every two seconds of audio: if bytes_per_second() is 16000, every
    // 32000 bytes.
    if (unsynced_bytes_ >= 2 * format_.bytes_per_second())
        return sync();
    return Status::success();
}

Status RecoveryFile::sync()
{
    if (fd_ < 0)
        return Failure(QStringLiteral("no recovery file"));
    // The counter is reset before writing, so a failing sync is not retried at once by the next
    // append.
    unsynced_bytes_ = 0;
    const QByteArray header = wav_header(format_, static_cast<std::uint32_t>(data_bytes_));
    if (!write_all_at(fd_, header.constData(), header.size(), 0) || ::fdatasync(fd_) != 0) {
        broken_ = true;
        return io_failure(QStringLiteral("cannot flush"), path_);
    }
    // A successful flush still reports failure once an earlier append broke the file, because the
    // header then covers only the data written before that.
    return broken_ ? Failure(QStringLiteral("recovery file incomplete: ") + path_) : Status::success();
}

void RecoveryFile::remove()
{
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

void RecoveryFile::close()
{
    if (fd_ < 0)
        return;
    (void)sync();
    ::close(fd_);
    fd_ = -1;
}

RecoveryResult recover_unsaved_recordings()
{
    RecoveryResult result;
    const QDir dir(RecoveryFile::folder());
    // All entry kinds, hidden and system ones too, are listed so that links, pipes and folders
    // under a recovery name are found and set aside; sorted by name.
    const QStringList names =
        dir.entryList({QStringLiteral("recording-*.wav")},
                      QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    const auto set_aside = [&](const QString &path, const QString &name) {
        QDir().mkpath(RecoveryFile::damaged_folder());
        // No suffix is added, so the entry keeps its own name in the damaged folder, numbered when
        // taken.
        const QString to = move_without_replacing(path, RecoveryFile::damaged_folder(), name, QString());
        if (to.isEmpty())
            result.failures << io_failure(QStringLiteral("cannot set aside"), path).reason;
        else
            result.damaged << to;
    };
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        const Result<int> opened = safe_file::open_in_place(path);
        if (!opened) {
            struct stat seen
            {};
            const bool regular = ::lstat(QFile::encodeName(path).constData(), &seen) == 0 && S_ISREG(seen.st_mode);
            // Not regular, or not a regular file by lstat, is set aside; a file that vanished
            // after listing is ignored; any other open failure is reported.
            if (opened.failed_with(ErrorKind::NotRegular) || (!regular && !opened.failed_with(ErrorKind::Missing)))
                set_aside(path, name); // a link, pipe, device or folder
            else if (!opened.failed_with(ErrorKind::Missing))
                result.failures << opened.reason();
            continue;
        }
        const int fd = opened.value();
        // A lock held elsewhere means a running program is still recording into this file.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) { // still being recorded
            ::close(fd);
            continue;
        }
        struct stat st
        {};
        QByteArray header(44, '\0');
        // Unreadable files, files shorter than a header, or headers other than the plain PCM one
        // are set aside unchanged.
        const bool readable = ::fstat(fd, &st) == 0 && ::pread(fd, header.data(), 44, 0) == 44;
        if (!readable || !is_plain_pcm_header(header)) {
            ::close(fd);
            set_aside(path, name);
            continue;
        }
        if (st.st_size == 44) { // nothing was captured
            ::unlink(QFile::encodeName(path).constData());
            ::close(fd);
            continue;
        }
        // A header that cannot be repaired is only logged; the file is still moved into BL.
        if (!repair_header(fd, st.st_size, header))
            qCInfo(lcAudio) << "recovery header not repaired" << path << ::strerror(errno);
        // From recording-<date>-<time>-<pid>.wav, fields 1 to 2 by '-' give <date>-<time>; cutting
        // at '.' also handles a numbered name ending in -n.wav.
        const QString stamp = name.section(u'-', 1, 2).section(u'.', 0, 0);
        const QDateTime start = QDateTime::fromString(stamp, name_time_format);
        // A stamp that does not parse is used in the name as it is.
        const QString when = start.isValid() ? start.toString(QStringLiteral("yyyy.M.d-H.mm.ss")) : stamp;
        const QString base = audio_messages::recovered_file_prefix + when;
        QDir().mkpath(paths::bl_dir());
        QString target = move_without_replacing(path, paths::bl_dir(), base, QStringLiteral(".wav"));
        // EXDEV means BL is on another file system, so the file is copied instead of renamed.
        if (target.isEmpty() && errno == EXDEV) {
            const Result<QString> copied = copy_into_bl(fd, path, base);
            if (copied)
                target = copied.value();
            else
                result.failures << copied.reason();
        } else if (target.isEmpty()) {
            result.failures << io_failure(QStringLiteral("cannot move into BL"), path).reason;
        }
        ::close(fd);
        if (target.isEmpty())
            continue;
        result.recovered << target;
        // A failed evidence listing is reported, but the file still counts as recovered.
        const Status listed = evidence::record_file(target);
        if (!listed)
            result.failures << listed.reason();
    }
    return result;
}

} // namespace capture
