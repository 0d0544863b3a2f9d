#include "capture/audio/recovery_file.h"

#include "capture/audio/audio_log.h"
#include "capture/audio/audio_messages.h"
#include "platform/evidence_manifest.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace capture {
namespace {

const QString name_time_format = QStringLiteral("yyyyMMdd-HHmmss");

bool write_all_at(int fd, const char *bytes, qsizetype size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, static_cast<size_t>(size), at);
        if (n <= 0)
            return false;
        bytes += n;
        size -= n;
        at += n;
    }
    return true;
}

// Rewrites the two length fields from the file's real size (whole frames of
// the block alignment its header names).
bool repair_header(int fd, qint64 file_size)
{
    char align[2] = {};
    int block_align = 2;
    if (::pread(fd, align, 2, 32) == 2)
        block_align = std::max<int>(1, qFromLittleEndian<std::uint16_t>(align));
    qint64 data = std::max<qint64>(0, file_size - 44);
    data -= data % block_align;
    const QByteArray header = wav_header(WavFormat{}, static_cast<std::uint32_t>(data));
    return write_all_at(fd, header.constData() + 4, 4, 4) && write_all_at(fd, header.constData() + 40, 4, 40)
        && ::fdatasync(fd) == 0;
}

QString free_name_in_bl(const QString &base)
{
    QString name = base + QStringLiteral(".wav");
    for (int n = 2; QFileInfo::exists(paths::in_bl(name)); ++n)
        name = base + QStringLiteral("-%1.wav").arg(n);
    return paths::in_bl(name);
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

bool RecoveryFile::open(const WavFormat &format, const QDateTime &start)
{
    close();
    QDir().mkpath(folder());
    format_ = format;
    data_bytes_ = 0;
    unsynced_bytes_ = 0;
    path_ = folder() + QStringLiteral("/recording-%1-%2.wav").arg(start.toString(name_time_format)).arg(::getpid());
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        qCInfo(lcAudio) << "cannot create the recovery file" << path_ << ::strerror(errno);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return false;
    }
    const QByteArray header = wav_header(format_, 0);
    return write_all_at(fd_, header.constData(), header.size(), 0);
}

void RecoveryFile::append(const char *bytes, qsizetype size)
{
    if (fd_ < 0 || size <= 0)
        return;
    if (!write_all_at(fd_, bytes, size, 44 + data_bytes_)) {
        qCInfo(lcAudio) << "recovery file write failed" << path_ << ::strerror(errno);
        return;
    }
    data_bytes_ += size;
    unsynced_bytes_ += size;
    if (unsynced_bytes_ >= 2 * format_.bytes_per_second())
        sync();
}

void RecoveryFile::sync()
{
    if (fd_ < 0)
        return;
    const QByteArray header = wav_header(format_, static_cast<std::uint32_t>(data_bytes_));
    if (!write_all_at(fd_, header.constData(), header.size(), 0) || ::fdatasync(fd_) != 0)
        qCInfo(lcAudio) << "recovery file sync failed" << path_ << ::strerror(errno);
    unsynced_bytes_ = 0;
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
    sync();
    ::close(fd_);
    fd_ = -1;
}

RecoveryResult recover_unsaved_recordings()
{
    RecoveryResult result;
    const QDir dir(RecoveryFile::folder());
    const QStringList names = dir.entryList({QStringLiteral("recording-*.wav")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) { // still being recorded
            ::close(fd);
            continue;
        }
        const qint64 size = QFileInfo(path).size();
        if (size <= 44) { // nothing was captured
            ::unlink(QFile::encodeName(path).constData());
            ::close(fd);
            continue;
        }
        repair_header(fd, size);
        const QString stamp = name.section(u'-', 1, 2);
        const QDateTime start = QDateTime::fromString(stamp, name_time_format);
        const QString when = start.isValid() ? start.toString(QStringLiteral("yyyy.M.d-H.mm.ss")) : stamp;
        QDir().mkpath(paths::bl_dir());
        const QString target = free_name_in_bl(audio_messages::recovered_file_prefix + when);
        // Copies across file systems, then removes the original.
        if (QFile::rename(path, target)) {
            result.recovered << target;
            const Status listed = evidence::record_file(target);
            if (!listed)
                result.failures << listed.reason();
        } else {
            result.failures << QStringLiteral("cannot move %1 to %2").arg(path, target);
        }
        ::close(fd);
    }
    return result;
}

} // namespace capture
