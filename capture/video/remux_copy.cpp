// The copy with a rebuilt index of a cut capture, over FFmpeg; kept apart
// from the markers so that a start without a cut capture needs no FFmpeg.
#include "capture/video/capture_marker.h"

#include "capture/video/ffmpeg_errors.h"
#include "capture/video/ffmpeg_handles.h"
#include "capture/video/output_file.h"
#include "capture/video/video_log.h"

#include <QFile>
#include <QFileInfo>

namespace capture {

// Opens the cut file with the AVI demuxer forced and copies every stream's packets unchanged into
// a new numbered file beside it, so the muxer writes a fresh index in the trailer. The original is
// only read. Every failure after the copy exists discards it.
Result<QString> remux_copy(const QString &cut)
{
    ffmpeg::init();
    AVFormatContext *opened = nullptr;
    // The file: prefix keeps a name containing a colon from being taken as another FFmpeg
    // protocol.
    const QByteArray url = QByteArray("file:") + QFile::encodeName(cut);
    int error = avformat_open_input(&opened, url.constData(), av_find_input_format("avi"), nullptr);
    if (error < 0)
        return ffmpeg::failure(QStringLiteral("cannot open %1").arg(cut), error);
    ffmpeg::Input input(opened);
    if ((error = avformat_find_stream_info(input.get(), nullptr)) < 0)
        return ffmpeg::failure(QStringLiteral("no stream information in %1").arg(cut), error);

    const QFileInfo info(cut);
    OutputFile file;
    // For /d/BL/x.avi the copy is wanted as /d/BL/x plus the index suffix and .avi; create numbers
    // it when that name is taken.
    Status created = file.create(info.path() + u'/' + info.completeBaseName() + QStringLiteral("-重建索引.avi"));
    if (!created)
        return created.failure();
    AVFormatContext *allocated = nullptr;
    // A zero return with no context becomes ENOMEM, so the failure still carries an error code.
    if ((error = avformat_alloc_output_context2(&allocated, nullptr, "avi", nullptr)) < 0 || !allocated) {
        file.discard();
        return ffmpeg::failure(QStringLiteral("no AVI muxer"), error < 0 ? error : AVERROR(ENOMEM));
    }
    ffmpeg::Output output(allocated);
    output->pb = file.io();
    // The muxer writes through the file's AVIO context, and the flag marks pb as supplied by the
    // caller.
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
        // A zero tag lets the AVI muxer choose the tag for the codec instead of carrying the
        // input's.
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
        // Rescaled into the output stream's time base as it stands after the header was written,
        // since writing the header may change it.
        av_packet_rescale_ts(packet.get(), in->time_base, output->streams[packet->stream_index]->time_base);
        // The input's byte position means nothing in the copy.
        packet->pos = -1;
        error = av_interleaved_write_frame(output.get(), packet.get()); // takes the packet's data
        if (error < 0) {
            file.discard();
            return ffmpeg::failure(QStringLiteral("writing the copy failed"), error);
        }
        ++packets;
    }
    // Any read error ends the loop as the end of the file would; only a reason other than
    // end-of-file is logged.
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
    // Detached before close frees the AVIO context, so the output context does not keep pointing
    // at it.
    output->pb = nullptr; // the file's own
    const QString copy = file.path();
    const Status closed = file.close();
    if (!closed) {
        // close has already set the descriptor to -1, so discard would no longer remove the file;
        // it is removed by name instead.
        QFile::remove(copy);
        return closed.failure();
    }
    return copy;
}

CutCaptures recover_cut_captures()
{
    // Supplies the FFmpeg copy to the recovery that takes a copy function.
    return recover_cut_captures(remux_copy);
}

} // namespace capture
