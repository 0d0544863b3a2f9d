/*
 * Places and removes a hidden, locked marker beside each capture, and at start recovers the
 * captures whose markers were left unlocked. place creates the marker and keeps an exclusive flock
 * on its descriptor for as long as the object lives. remove deletes the marker and then closes the
 * descriptor; the destructor only closes it, which releases the lock but leaves the marker on
 * disk. recover_cut_captures scans BL for markers, skips the locked ones, lists the file each
 * marker names, removes the marker once that file is listed, and then lists the copy that the
 * given remux returns.
 */
#include "capture/video/capture_marker.h"

#include "capture/video/video_log.h"
#include "platform/evidence_manifest.h"
#include "platform/paths.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace capture {

namespace {

const QString marker_suffix = QStringLiteral(".capturing");

// A marker held by a running capture (of this or another program) is locked.
bool held_by_a_capture(const QString &marker)
{
    // A marker that cannot be opened, including one that is a symbolic link under O_NOFOLLOW,
    // counts as not held, so the scan goes on to look at its capture.
    const int fd = ::open(QFile::encodeName(marker).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Any failure of the non-blocking try counts as held, not only a lock kept by another
    // descriptor; a lock taken here is let go by the close just after.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool regular_file(const QString &path)
{
    struct stat st
    {};
    // lstat does not follow links, so a link that points at a regular file does not count as one.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

CaptureMarker::~CaptureMarker()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString CaptureMarker::marker_path(const QString &capture_path)
{
    const QFileInfo info(capture_path);
    // For example, "/d/BL/a.avi" gives "/d/BL/.a.avi.capturing".
    return info.path() + QStringLiteral("/.") + info.fileName() + marker_suffix;
}

Status CaptureMarker::place(const QString &capture_path)
{
    path_ = marker_path(capture_path);
    // fd_ is set only on success, so after a failure remove does nothing and the destructor closes
    // nothing.
    Result<int> fd = safe_file::create_new(path_);
    if (!fd)
        return fd.failure();
    fd_ = *fd;
    // A failed lock is only logged: the marker exists unlocked, so another start that runs
    // meanwhile would take the running capture for a cut one.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        qCInfo(lcVideo, "cannot lock %s: %s", qPrintable(path_), strerror(errno));
    return Status::success();
}

void CaptureMarker::remove()
{
    if (fd_ < 0)
        return;
    // The marker is deleted while the lock is still held, so it is never on disk unlocked once the
    // capture is finished.
    QFile::remove(path_);
    ::close(fd_);
    fd_ = -1;
}

CutCaptures recover_cut_captures(const Remux &remux)
{
    CutCaptures found;
    const QString bl = paths::bl_dir();
    const QStringList markers =
        QDir(bl).entryList({QStringLiteral(".*") + marker_suffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : markers) {
        const QString marker = bl + u'/' + name;
        if (held_by_a_capture(marker))
            continue;
        // This strips the leading dot and the suffix: ".a.avi.capturing" has 16 characters, mid(1,
        // 16 - 1 - 10) takes 5 of them, and that gives "a.avi".
        const QString capture = bl + u'/' + name.mid(1, name.size() - 1 - marker_suffix.size());
        if (!regular_file(capture)) {
            // Deleted since, or replaced by something that is not a capture.
            qCInfo(lcVideo, "marker %s names no file", qPrintable(marker));
            QFile::remove(marker);
            continue;
        }
        const Status listed = evidence::record_file(capture);
        if (!listed) {
            qCInfo(lcVideo, "cannot list %s: %s", qPrintable(capture), qPrintable(listed.reason()));
            found.failures << capture;
            continue; // the marker stays: the next start tries again
        }
        found.listed << capture;
        // The marker goes as soon as the file is listed, before the copy is made, so a remux that
        // fails is not tried again at the next start.
        QFile::remove(marker);
        const Result<QString> copy = remux(capture);
        if (!copy) {
            qCInfo(lcVideo, "no copy of %s: %s", qPrintable(capture), qPrintable(copy.reason()));
            continue;
        }
        const Status copy_listed = evidence::record_file(*copy);
        if (!copy_listed)
            qCInfo(lcVideo, "cannot list %s: %s", qPrintable(*copy), qPrintable(copy_listed.reason()));
        // The copy is reported even when listing it failed; that failure is only logged.
        found.copies << *copy;
    }
    return found;
}

} // namespace capture
