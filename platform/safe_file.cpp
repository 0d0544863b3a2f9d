/*
 * Writes files so the target holds either its old bytes or the complete new ones: a temporary file
 * beside the target is filled, and only commit renames it over the target. Writer::open resolves
 * the target and creates the temporary file; append and write_at fill it; commit syncs, renames,
 * closes and syncs the folder. abandon is reached from fail and the destructor, and unlinks the
 * temporary file. Each open Writer holds an exclusive flock on its temporary file, and
 * remove_stale_temporaries tests that lock before unlinking a matching name. Every system error
 * becomes a Failure whose text names the step, the path and the errno message.
 */
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safe_file {

namespace {

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

ErrorKind kind_of(int error)
{
    // A quota limit (EDQUOT) counts as a full disk, the same as ENOSPC; every other errno is
    // Other.
    return error == ENOSPC || error == EDQUOT ? ErrorKind::DiskFull : ErrorKind::Other;
}

// The default argument reads errno at the call, so nothing may run between the failing call and
// this one; Writer::fail saves errno first for that reason. Example: "cannot open", "/a/b" and
// ENOENT give "cannot open /a/b: " followed by the system message.
Failure system_failure(const QString &what, const QString &path, int error = errno)
{
    return Failure(what + QStringLiteral(" ") + path + QStringLiteral(": ") + error_text(error), kind_of(error));
}

bool inside(const QString &canonical_file, const QString &folder)
{
    // The folder is canonicalised so it compares with an already canonical file path. If the
    // folder is missing, the result is empty and nothing counts as inside.
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps a sibling with a longer name out. With root /x/BL, /x/BLX/f fails
    // while /x/BL/f passes, and the folder itself never matches.
    return !root.isEmpty() && canonical_file.startsWith(root + u'/');
}

bool sync_folder(const QString &folder)
{
    // fsync on the folder's own descriptor makes a rename's new directory entry durable.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// rename() that fails (EEXIST) rather than replace a file already at to.
bool rename_no_replace(const QByteArray &from, const QByteArray &to)
{
    // RENAME_NOREPLACE makes the kernel refuse an existing name itself, so there is no gap between
    // a check and the rename.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the flag or the call is unsupported here. Any other error, EEXIST
    // included, is returned as a failure with errno intact.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link refuses an existing name too.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    // The link already put the bytes under to, so this reports success even if removing the old
    // name failed.
    return true;
}

mode_t new_file_mode()
{
    // umask can only be read by setting it, so it is set to 0 and restored at once. The static
    // does this on the first call only, so later umask changes are not seen.
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    // Gives the mode open(2) would give a new file: with umask 022, 0666 & ~022 = 0644.
    return 0666 & ~mask;
}

// Where the bytes go: the path itself, or the file a link names when the
// link stays inside the folder the write is confined to.
Result<QString> resolve_target(const QString &path, const WriteOptions &options)
{
    const QFileInfo info(path);
    QString target = info.absoluteFilePath();
    if (info.isSymLink()) {
        if (options.confined_to.isEmpty())
            return Failure(QStringLiteral("refusing to write through a link: ") + path, ErrorKind::OutOfPlace);
        target = info.symLinkTarget();
        // If the named file is still a link, canonicalFilePath resolves the rest of the chain to
        // the final file.
        if (QFileInfo(target).isSymLink())
            target = QFileInfo(target).canonicalFilePath();
    }
    const QFileInfo target_info(target);
    // Only the folder is canonicalised, because the file itself may not exist yet; a missing
    // folder yields an empty path and a Missing failure.
    const QString folder = target_info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return Failure(QStringLiteral("no folder for ") + path, ErrorKind::Missing);
    target = folder + u'/' + target_info.fileName();
    // Containment is checked only when confined_to is set. Without it, links were already refused
    // above and any plain path is accepted.
    if (!options.confined_to.isEmpty() && !inside(target, options.confined_to))
        return Failure(QStringLiteral("refusing to write %1: it leads out of %2").arg(path, options.confined_to),
                       ErrorKind::OutOfPlace);
    return target;
}

} // namespace

// A Writer destroyed before commit removes its temporary file, so the target is untouched.
Writer::~Writer()
{
    abandon();
}

void Writer::abandon()
{
    // fd_ below zero means nothing is open (never opened, already committed or abandoned), so a
    // repeated call does nothing.
    if (fd_ < 0)
        return;
    ::unlink(temp_name_.constData());
    ::close(fd_);
    // Once fd_ is reset, append, write_at and commit refuse with "no file open for writing".
    fd_ = -1;
}

Status Writer::fail(const QString &what)
{
    // errno is saved before abandon, because its unlink and close may overwrite it.
    const int error = errno;
    abandon();
    return system_failure(what, target_, error);
}

Status Writer::open(const QString &path, const WriteOptions &options)
{
    // This makes a Writer reusable: an unfinished earlier write is dropped before the new one
    // starts.
    abandon();
    options_ = options;
    size_ = 0;
    const Result<QString> resolved = resolve_target(path, options);
    if (!resolved)
        return resolved.failure();
    target_ = resolved.value();
    const QByteArray target_name = QFile::encodeName(target_);

    mode_t mode = new_file_mode();
    struct stat st
    {};
    // lstat is used rather than stat, so a link left at the resolved name is reported as not
    // regular instead of being followed.
    if (::lstat(target_name.constData(), &st) == 0) {
        // keep_existing refuses here, before any temporary file exists. commit still guards
        // against a file that appears after this check.
        if (options.keep_existing)
            return Failure(QStringLiteral("already there, kept: ") + target_);
        if (!S_ISREG(st.st_mode))
            return Failure(QStringLiteral("not a regular file: ") + target_, ErrorKind::NotRegular);
        // Root may write anything; the file's own mode still says "keep".
        if (options.respect_read_only
            && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target_name.constData(), W_OK) != 0))
            return Failure(QStringLiteral("read-only file: ") + target_, ErrorKind::ReadOnly);
        // The new file takes over the old one's permission bits, special bits included; an
        // existing 0640 file stays 0640 after the replace.
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        // Any lstat error except ENOENT (permission, for example) stops the write. ENOENT just
        // means a new file with the umask mode.
        return system_failure(QStringLiteral("cannot inspect"), target_);
    }
    // owner_only overrides both the old file's mode and the umask.
    if (options.owner_only)
        mode = S_IRUSR | S_IWUSR;

    const QFileInfo target_info(target_);
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system. The leading dot and the fixed pattern are what is_temporary_name matches; /d/a.ini
    // gives /d/.a.ini.scrivel-XXXXXX.tmp.
    temp_name_ = QFile::encodeName(target_info.absolutePath() + QStringLiteral("/.") + target_info.fileName()
                                   + QStringLiteral(".scrivel-XXXXXX.tmp"));
    // mkostemps replaces the six X characters in front of the 4-character ".tmp" suffix and
    // creates the file exclusively. The 4 must equal the suffix length.
    fd_ = ::mkostemps(temp_name_.data(), 4, O_CLOEXEC);
    if (fd_ < 0)
        return system_failure(QStringLiteral("cannot create a temporary file for"), target_);
    // Held until the rename: a start-up clean-up leaves a live write alone.
    ::flock(fd_, LOCK_EX);
    // fchmod sets the final mode on the descriptor without the umask applying, replacing the 0600
    // that mkostemps creates with.
    if (::fchmod(fd_, mode) != 0)
        return fail(QStringLiteral("cannot set the mode of"));
    return Status::success();
}

Status Writer::append(const char *data, qsizetype size)
{
    if (fd_ < 0)
        return Failure(QStringLiteral("no file open for writing"));
    // write may store fewer bytes than asked. The loop advances by the count written until size
    // reaches 0, and on EINTR it retries the same piece.
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero-byte write is treated as a full disk, so the failure has an errno to report.
            if (n == 0)
                errno = ENOSPC;
            return fail(QStringLiteral("cannot write"));
        }
        data += n;
        size -= n;
        size_ += n;
    }
    return Status::success();
}

Status Writer::write_at(qint64 offset, const QByteArray &bytes)
{
    if (fd_ < 0)
        return Failure(QStringLiteral("no file open for writing"));
    qsizetype done = 0;
    while (done < bytes.size()) {
        // pwrite writes at an absolute offset without moving the descriptor's position, so later
        // append calls still continue where they left off.
        const ssize_t n = ::pwrite(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return fail(QStringLiteral("cannot write"));
        }
        done += n;
    }
    // size_ becomes the larger of the old size and the end of this piece. Writing 4 bytes at
    // offset 10 of a 20-byte file keeps 20; writing them at offset 10 of a 12-byte file gives 14.
    size_ = std::max(size_, offset + done);
    return Status::success();
}

Status Writer::commit()
{
    if (fd_ < 0)
        return Failure(QStringLiteral("no file open for writing"));
    // Delayed allocation reports a full disk only here.
    if (options_.sync && ::fsync(fd_) != 0)
        return fail(QStringLiteral("cannot flush"));
    const QByteArray target_name = QFile::encodeName(target_);
    // With keep_existing the rename fails on an existing target instead of replacing it. Otherwise
    // rename replaces the target atomically, so a reader sees either the old file or the new one
    // whole.
    if (options_.keep_existing) {
        if (!rename_no_replace(temp_name_, target_name))
            return fail(QStringLiteral("cannot create"));
    } else if (::rename(temp_name_.constData(), target_name.constData()) != 0) {
        return fail(QStringLiteral("cannot replace"));
    }
    // fd_ is cleared before close so that a failing close cannot make abandon unlink the temporary
    // name, which the rename already moved.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        return system_failure(QStringLiteral("cannot close"), target_);
    // Syncing the folder makes the renamed entry survive a crash. A failure here is reported even
    // though the file is already in place.
    if (options_.sync && !sync_folder(QFileInfo(target_).absolutePath()))
        return system_failure(QStringLiteral("cannot flush the folder of"), target_);
    return Status::success();
}

Status write(const QString &path, const QByteArray &bytes, const WriteOptions &options)
{
    // On any early return the Writer's destructor removes the temporary file.
    Writer writer;
    if (Status s = writer.open(path, options); !s)
        return s;
    if (Status s = writer.append(bytes); !s)
        return s;
    return writer.commit();
}

Result<Contents> read(const QString &path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe named like a settings file cannot hang us.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return Failure(QStringLiteral("missing: ") + path, ErrorKind::Missing);
        return system_failure(QStringLiteral("cannot open"), path);
    }
    struct stat st
    {};
    // fstat checks the descriptor already opened, so the kind test and the read concern the same
    // file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure(QStringLiteral("not a regular file: ") + path, ErrorKind::NotRegular);
    }
    QFile file;
    // AutoCloseHandle hands fd over to QFile, which closes it when file goes out of scope, on
    // every later return.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return Failure(QStringLiteral("cannot read ") + path);
    // read(n) sets aside n bytes at once: ask only for what the file holds.
    Contents contents;
    // The cut is decided from the size seen at open. A 70 MiB file with the 64 MiB default reads
    // 64 MiB and sets cut.
    contents.cut = st.st_size > limit;
    contents.bytes = contents.cut ? file.read(limit) : file.readAll();
    // A read error is a failure even if some bytes arrived; those bytes are dropped.
    if (file.error() != QFileDevice::NoError)
        return Failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    if (contents.bytes.size() > limit) { // grew while read
        contents.bytes.truncate(limit);
        contents.cut = true;
    }
    return contents;
}

Result<int> open_in_place(const QString &path)
{
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a link. O_NONBLOCK
    // keeps a FIFO from blocking before fstat refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            return Failure(QStringLiteral("refusing to open a link: ") + path, ErrorKind::NotRegular);
        if (errno == ENOENT)
            return Failure(QStringLiteral("missing: ") + path, ErrorKind::Missing);
        return system_failure(QStringLiteral("cannot open"), path);
    }
    struct stat st
    {};
    // A descriptor is returned only for a regular file, and the caller closes it; on refusal it is
    // closed here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure(QStringLiteral("not a regular file: ") + path, ErrorKind::NotRegular);
    }
    return fd;
}

Result<int> create_new(const QString &path, bool owner_only)
{
    // O_CREAT with O_EXCL fails with EEXIST when anything already has the name, a dangling link
    // included, so only a file this call made is returned.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          owner_only ? 0600 : new_file_mode());
    if (fd < 0)
        return system_failure(QStringLiteral("cannot create"), path);
    return fd;
}

bool is_temporary_name(const QString &file_name)
{
    // Matches a leading dot, at least one character, ".scrivel-", exactly six letters or digits,
    // then ".tmp". ".a.ini.scrivel-Ab12Cd.tmp" matches; without the leading dot it does not.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.scrivel-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern.match(file_name).hasMatch();
}

int remove_stale_temporaries(const QString &folder)
{
    int removed = 0;
    // QDir::Hidden is required because every temporary name starts with a dot. Folders are not
    // listed.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!is_temporary_name(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        // O_NOFOLLOW skips links that happen to match the pattern; any name that fails to open is
        // skipped.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held
        {
        }, now{};
        // Locked means a write in progress; the same inode means the name was
        // not renamed away meanwhile.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &now) == 0
            && held.st_ino == now.st_ino && held.st_dev == now.st_dev && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    // Only names actually unlinked are counted. Files locked by a live Writer or replaced in the
    // meantime are left alone.
    return removed;
}

} // namespace safe_file
