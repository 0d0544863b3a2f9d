/*
 * Creates a capture file that never replaces an existing entry and lets FFmpeg write it through a
 * custom AVIOContext whose write and seek callbacks act on a raw descriptor. create tries the
 * wanted name and then numbered variants; on success the object owns both the descriptor and the
 * AVIO buffer, and io() is handed to a muxer. A finished file ends with close, which flushes,
 * syncs and reports the first error. A file with no frames ends with discard, which also removes
 * it. The destructor only releases what is still held.
 */
#include "capture/video/output_file.h"

#include "capture/video/ffmpeg_errors.h"
#include "capture/video/video_log.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace capture {

namespace {

constexpr int io_buffer_size = 32 * 1024;
// Far more captures of one second than an officer can start.
constexpr int max_number = 999;

// lstat does not follow links, so a dangling link or any other entry of that name counts as taken.
bool name_taken(const QString &path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

OutputFile::~OutputFile()
{
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

// Example: "/d/BL/a.avi" with number 3 gives "/d/BL/a-3.avi"; "/d/BL/a" gives "/d/BL/a-3";
// "a.b.avi" keeps "a.b" as its stem. Number 1 or below returns the wanted name unchanged.
QString OutputFile::numbered(const QString &wanted, int number)
{
    if (number <= 1)
        return wanted;
    const QFileInfo info(wanted);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("-%1").arg(number) + suffix;
}

Status OutputFile::create(const QString &wanted)
{
    const QString folder = QFileInfo(wanted).absolutePath();
    if (!QDir().mkpath(folder))
        return Failure(QStringLiteral("cannot make the folder %1").arg(folder));
    for (int number = 1; number <= max_number; ++number) {
        const QString path = numbered(wanted, number);
        Result<int> fd = safe_file::create_new(path);
        // Only a failure with something already at that name moves on to the next number; any
        // other failure ends the search at once.
        if (!fd) {
            if (name_taken(path))
                continue; // a file, a link or anything else of that name stays as it is
            return fd.failure();
        }
        fd_ = *fd;
        path_ = path;
        auto *buffer = static_cast<unsigned char *>(av_malloc(io_buffer_size));
        // The AVIO context gets this object's address as the opaque pointer of both callbacks, so
        // the object must stay where it is while io_ is in use. Write flag 1 and no read callback
        // make it write-only.
        io_ = buffer ? avio_alloc_context(buffer, io_buffer_size, 1, this, nullptr, write_packet, seek) : nullptr;
        if (!io_) {
            av_free(buffer);
            // Removes the file just created, since no one can write it.
            discard();
            return ffmpeg::out_of_memory(QStringLiteral("no output buffer for %1").arg(path));
        }
        return Status::success();
    }
    return Failure(QStringLiteral("%1 numbered names taken beside %2").arg(max_number).arg(wanted));
}

// Loops until every byte is on disk: EINTR retries, and a zero-byte write becomes EIO so the loop
// cannot spin. On success it returns the full size.
int OutputFile::write_packet(void *opaque, uint8_t *data, int size)
{
    const int fd = static_cast<OutputFile *>(opaque)->fd_;
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return AVERROR(errno);
        if (n == 0)
            return AVERROR(EIO);
        done += static_cast<int>(n);
    }
    return done;
}

int64_t OutputFile::seek(void *opaque, int64_t offset, int whence)
{
    const int fd = static_cast<OutputFile *>(opaque)->fd_;
    if (whence == AVSEEK_SIZE) {
        struct stat st
        {};
        return ::fstat(fd, &st) == 0 ? st.st_size : AVERROR(errno);
    }
    // The force bit is FFmpeg's own and is stripped so lseek sees a plain SEEK_SET, SEEK_CUR or
    // SEEK_END.
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

void OutputFile::cut_to(qint64 size)
{
    if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        qCInfo(lcVideo, "cannot cut %s to %lld bytes: %s", qPrintable(path_), size, strerror(errno));
}

// The first error wins: fsync and close failures are recorded only while the status is still a
// success. fd_ becomes -1 even on failure, so the destructor will not close it again.
Status OutputFile::close()
{
    if (fd_ < 0)
        return Failure(QStringLiteral("%1 is not open").arg(path_));
    Status status = Status::success();
    if (io_) {
        avio_flush(io_);
        if (io_->error < 0)
            status = ffmpeg::failure(QStringLiteral("writing %1 failed").arg(path_), io_->error);
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (::fsync(fd_) != 0 && status)
        status = ffmpeg::failure(QStringLiteral("cannot flush %1").arg(path_), AVERROR(errno));
    if (::close(fd_) != 0 && status)
        status = ffmpeg::failure(QStringLiteral("cannot close %1").arg(path_), AVERROR(errno));
    fd_ = -1;
    return status;
}

// The file is removed only while it is still open; after close() this does nothing to the disk.
void OutputFile::discard()
{
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        QFile::remove(path_);
    }
}

} // namespace capture
