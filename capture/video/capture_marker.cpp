#include "capture/video/capture_marker.h"

#include "capture/video/ffmpeg_errors.h"
#include "capture/video/ffmpeg_handles.h"
#include "capture/video/output_file.h"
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
    const int fd = ::open(QFile::encodeName(marker).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool regular_file(const QString &path)
{
    struct stat st
    {};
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
    return info.path() + QStringLiteral("/.") + info.fileName() + marker_suffix;
}

Status CaptureMarker::place(const QString &capture_path)
{
    path_ = marker_path(capture_path);
    Result<int> fd = safe_file::create_new(path_);
    if (!fd)
        return fd.failure();
    fd_ = *fd;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        qCInfo(lcVideo, "cannot lock %s: %s", qPrintable(path_), strerror(errno));
    return Status::success();
}

void CaptureMarker::remove()
{
    if (fd_ < 0)
        return;
    QFile::remove(path_);
    ::close(fd_);
    fd_ = -1;
}

Result<QString> remux_copy(const QString &cut)
{
    ffmpeg::init();
    AVFormatContext *opened = nullptr;
    const QByteArray url = QByteArray("file:") + QFile::encodeName(cut);
    int error = avformat_open_input(&opened, url.constData(), av_find_input_format("avi"), nullptr);
    if (error < 0)
        return ffmpeg::failure(QStringLiteral("cannot open %1").arg(cut), error);
    ffmpeg::Input input(opened);
    if ((error = avformat_find_stream_info(input.get(), nullptr)) < 0)
        return ffmpeg::failure(QStringLiteral("no stream information in %1").arg(cut), error);

    const QFileInfo info(cut);
    OutputFile file;
    Status created = file.create(info.path() + u'/' + info.completeBaseName() + QStringLiteral("-重建索引.avi"));
    if (!created)
        return created.failure();
    AVFormatContext *allocated = nullptr;
    if ((error = avformat_alloc_output_context2(&allocated, nullptr, "avi", nullptr)) < 0 || !allocated) {
        file.discard();
        return ffmpeg::failure(QStringLiteral("no AVI muxer"), error < 0 ? error : AVERROR(ENOMEM));
    }
    ffmpeg::Output output(allocated);
    output->pb = file.io();
    output->flags |= AVFMT_FLAG_CUSTOM_IO;

    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream *out = avformat_new_stream(output.get(), nullptr);
        if (!out) {
            file.discard();
            return ffmpeg::out_of_memory(QStringLiteral("no stream for the copy"));
        }
        if ((error = avcodec_parameters_copy(out->codecpar, input->streams[i]->codecpar)) < 0) {
            file.discard();
            return ffmpeg::failure(QStringLiteral("cannot copy the stream parameters"), error);
        }
        out->codecpar->codec_tag = 0;
        out->time_base = input->streams[i]->time_base;
        out->avg_frame_rate = input->streams[i]->avg_frame_rate;
    }
    if ((error = avformat_write_header(output.get(), nullptr)) < 0) {
        file.discard();
        return ffmpeg::failure(QStringLiteral("cannot write the header of the copy"), error);
    }

    ffmpeg::Packet packet(av_packet_alloc());
    if (!packet) {
        file.discard();
        return ffmpeg::out_of_memory(QStringLiteral("no packet"));
    }
    qint64 packets = 0;
    // The end of the cut file (or a torn last frame) ends the copy.
    while ((error = av_read_frame(input.get(), packet.get())) >= 0) {
        AVStream *in = input->streams[packet->stream_index];
        av_packet_rescale_ts(packet.get(), in->time_base, output->streams[packet->stream_index]->time_base);
        packet->pos = -1;
        error = av_interleaved_write_frame(output.get(), packet.get()); // takes the packet's data
        if (error < 0) {
            file.discard();
            return ffmpeg::failure(QStringLiteral("writing the copy failed"), error);
        }
        ++packets;
    }
    if (error != AVERROR_EOF)
        qCInfo(lcVideo, "%s ends in a torn frame: %s", qPrintable(cut), qPrintable(ffmpeg::error_text(error)));
    if (packets == 0) {
        file.discard();
        return Failure(QStringLiteral("no frame in %1").arg(cut));
    }
    if ((error = av_write_trailer(output.get())) < 0) {
        file.discard();
        return ffmpeg::failure(QStringLiteral("cannot finish the copy"), error);
    }
    output->pb = nullptr; // the file's own
    const QString copy = file.path();
    const Status closed = file.close();
    if (!closed) {
        QFile::remove(copy);
        return closed.failure();
    }
    return copy;
}

CutCaptures recover_cut_captures()
{
    CutCaptures found;
    const QString bl = paths::bl_dir();
    const QStringList markers =
        QDir(bl).entryList({QStringLiteral(".*") + marker_suffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : markers) {
        const QString marker = bl + u'/' + name;
        if (held_by_a_capture(marker))
            continue;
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
        QFile::remove(marker);
        const Result<QString> copy = remux_copy(capture);
        if (!copy) {
            qCInfo(lcVideo, "no copy of %s: %s", qPrintable(capture), qPrintable(copy.reason()));
            continue;
        }
        const Status copy_listed = evidence::record_file(*copy);
        if (!copy_listed)
            qCInfo(lcVideo, "cannot list %s: %s", qPrintable(*copy), qPrintable(copy_listed.reason()));
        found.copies << *copy;
    }
    return found;
}

} // namespace capture
