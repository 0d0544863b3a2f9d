#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safe_file {

namespace {

QString error_text()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Result fail(const QString &what, const QString &path)
{
    return Result::failure(what + QStringLiteral(" ") + path + QStringLiteral(": ") + error_text());
}

bool inside(const QString &canonical_file, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && canonical_file.startsWith(root + u'/');
}

bool sync_folder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

mode_t new_file_mode()
{
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

// Where the bytes go: the path itself, or the file a link names. "" and a
// reason when the write must not happen.
QString resolve_target(const QString &path, const WriteOptions &options, QString &why)
{
    const QFileInfo info(path);
    QString target = info.absoluteFilePath();
    if (info.isSymLink()) {
        target = info.symLinkTarget();
        if (QFileInfo(target).isSymLink())
            target = QFileInfo(target).canonicalFilePath();
    }
    const QFileInfo target_info(target);
    const QString folder = target_info.absoluteDir().canonicalPath();
    if (folder.isEmpty()) {
        why = QStringLiteral("no folder for ") + path;
        return {};
    }
    target = folder + u'/' + target_info.fileName();
    if (!options.confined_to.isEmpty() && !inside(target, options.confined_to)) {
        why = QStringLiteral("refusing to write %1: it leads out of %2").arg(path, options.confined_to);
        return {};
    }
    return target;
}

} // namespace

Result write(const QString &path, const QByteArray &bytes, const WriteOptions &options)
{
    QString why;
    const QString target = resolve_target(path, options, why);
    if (target.isEmpty())
        return Result::failure(why);
    const QByteArray target_name = QFile::encodeName(target);

    mode_t mode = new_file_mode();
    struct stat st
    {};
    if (::lstat(target_name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Result::failure(QStringLiteral("not a regular file: ") + target);
        // Root may write anything; the file's own mode still says "keep".
        if (options.respect_read_only
            && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target_name.constData(), W_OK) != 0))
            return Result::failure(QStringLiteral("read-only file: ") + target);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail(QStringLiteral("cannot inspect"), target);
    }
    if (options.owner_only)
        mode = S_IRUSR | S_IWUSR;

    const QFileInfo target_info(target);
    QByteArray temp = QFile::encodeName(target_info.absolutePath() + QStringLiteral("/.") + target_info.fileName()
                                        + QStringLiteral(".scrivel-XXXXXX.tmp"));
    const int fd = ::mkostemps(temp.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("cannot create a temporary file for"), target);
    // Held until the rename: a start-up clean-up leaves a live write alone.
    ::flock(fd, LOCK_EX);
    const auto abandon = [&](const QString &what) {
        const Result r = fail(what, target);
        ::unlink(temp.constData());
        ::close(fd);
        return r;
    };

    if (::fchmod(fd, mode) != 0)
        return abandon(QStringLiteral("cannot set the mode of"));
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return abandon(QStringLiteral("cannot write"));
        }
        data += n;
        left -= n;
    }
    // Delayed allocation reports a full disk only here.
    if (options.sync && ::fsync(fd) != 0)
        return abandon(QStringLiteral("cannot flush"));
    if (::rename(temp.constData(), target_name.constData()) != 0)
        return abandon(QStringLiteral("cannot replace"));
    if (::close(fd) != 0)
        return fail(QStringLiteral("cannot close"), target);
    if (options.sync && !sync_folder(target_info.absolutePath()))
        return fail(QStringLiteral("cannot flush the folder of"), target);
    return Result::success();
}

ReadResult read(const QString &path, qint64 limit)
{
    ReadResult r;
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe named like a settings file cannot hang us.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.reason = errno == ENOENT ? QStringLiteral("missing")
                                   : QStringLiteral("cannot open ") + path + QStringLiteral(": ") + error_text();
        return r;
    }
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.reason = QStringLiteral("not a regular file: ") + path;
        return r;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        r.reason = QStringLiteral("cannot read ") + path;
        return r;
    }
    // read(n) sets aside n bytes at once: ask only for what the file holds.
    r.cut = st.st_size > limit;
    r.bytes = r.cut ? file.read(limit) : file.readAll();
    if (file.error() != QFileDevice::NoError) {
        r.reason = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        r.bytes.clear();
        return r;
    }
    if (r.bytes.size() > limit) { // grew while read
        r.bytes.truncate(limit);
        r.cut = true;
    }
    r.ok = true;
    return r;
}

bool is_temporary_name(const QString &file_name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.scrivel-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern.match(file_name).hasMatch();
}

int remove_stale_temporaries(const QString &folder)
{
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!is_temporary_name(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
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
    return removed;
}

} // namespace safe_file
