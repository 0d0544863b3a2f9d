/*
 * Opens the path (a folder read-only, anything else read-write and created if missing). It then
 * polls a non-blocking exclusive flock every 10 ms until it is taken or the deadline passes.
 * Closing the descriptor in the destructor releases the lock.
 */
#include "platform/file_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::FileLock(const QString &path, int timeout_ms)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {};
    const bool folder = ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    fd_ = folder ? ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                 : ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        reason_ =
            QStringLiteral("cannot open %1 for locking: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const QDeadlineTimer deadline(timeout_ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeout_ms));
    // Polled rather than blocking, so the wait has a bound.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EINTR is retried like a busy lock; any other error, or an expired deadline, gives up
        // with a reason and fd_ at -1, so held() is false. With timeout_ms 0 exactly one attempt
        // is made.
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            reason_ = errno == EWOULDBLOCK
                ? QStringLiteral("%1 stayed locked by another writer").arg(path)
                : QStringLiteral("cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd_);
            fd_ = -1;
            return;
        }
        QThread::msleep(10);
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}
