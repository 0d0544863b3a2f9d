/*
 * Runs one capture on the calling thread. It allocates frames and packets, opens the device and
 * its decoder, then opens an MJPEG encoder and an AVI muxer that writes into a newly created file.
 * It then reads, decodes, converts, encodes and writes packet by packet until the shared stop flag
 * is set or a step fails. The shared CaptureState carries that stop flag, which also aborts
 * blocking FFmpeg calls through the interrupt callback, and the picture_pending flag that
 * throttles previews for the window. finish flushes the encoder and writes the trailer, or after a
 * full disk cuts the file back to its last whole frame; run then lists the file and removes the
 * marker.
 */
#include "capture/video/capture_pipeline.h"

#include "capture/video/ffmpeg_errors.h"
#include "capture/video/video_log.h"
#include "platform/evidence_manifest.h"

#include <QImage>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace capture {

namespace {

int interrupt_requested(void *opaque)
{
    // FFmpeg polls this during blocking calls, and a nonzero result makes the call give up, so
    // request_stop also ends an open, a probe or a read that would otherwise wait.
    return static_cast<CaptureState *>(opaque)->stop.load() ? 1 : 0;
}

bool jpeg_friendly(int format)
{
    // These are the full-range YUV formats that the MJPEG encoder is given unchanged; any other
    // source format is converted to YUVJ420P.
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

} // namespace

CapturePipeline::CapturePipeline(const CaptureSettings &settings, CaptureState &state, CaptureEvents events)
    : settings_(settings), state_(state), events_(std::move(events))
{}

Status CapturePipeline::allocate()
{
    decoded_.reset(av_frame_alloc());
    converted_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    encoded_.reset(av_packet_alloc());
    // All four allocations are checked together; any one that is missing fails the capture with
    // ENOMEM.
    if (!decoded_ || !converted_ || !packet_ || !encoded_)
        return ffmpeg::out_of_memory(QStringLiteral("no frames or packets"));
    return Status::success();
}

// --- the source and its decoder ---

Status CapturePipeline::open_input()
{
    const QByteArray format = settings_.source.format.toUtf8();
    const AVInputFormat *input_format = av_find_input_format(format.constData());
    if (!input_format)
        return Failure(QStringLiteral("unknown input format %1").arg(settings_.source.format));
    AVFormatContext *context = avformat_alloc_context();
    if (!context)
        return ffmpeg::out_of_memory(QStringLiteral("no input context"));
    context->interrupt_callback = {interrupt_requested, &state_};
    // A camera that has no frame yet answers at once; the loop naps instead
    // of blocking in the driver, so a stop is seen promptly.
    context->flags |= AVFMT_FLAG_NONBLOCK;
    const QByteArray device = settings_.source.device.toUtf8();
    int error = avformat_open_input(&context, device.constData(), input_format, nullptr);
    if (error < 0) // frees the context
        return ffmpeg::failure(QStringLiteral("cannot open %1").arg(settings_.source.device), error);
    // The context is handed to input_ only after a successful open, because on failure FFmpeg has
    // already freed it.
    input_.reset(context);
    if ((error = avformat_find_stream_info(context, nullptr)) < 0)
        return ffmpeg::failure(QStringLiteral("no stream information"), error);

    const AVCodec *decoder = nullptr;
    stream_index_ = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_index_ < 0 || !decoder)
        return Failure(QStringLiteral("no video stream in %1").arg(settings_.source.device));
    AVStream *stream = context->streams[stream_index_];
    in_time_base_ = stream->time_base;
    rate_ = av_guess_frame_rate(context, stream, nullptr);
    // A rate that cannot be guessed falls back to 25 fps; this rate becomes the encoder's time
    // base and the file's frame rate.
    if (rate_.num <= 0 || rate_.den <= 0)
        rate_ = {25, 1};

    decoder_.reset(avcodec_alloc_context3(decoder));
    if (!decoder_)
        return ffmpeg::out_of_memory(QStringLiteral("no decoder context"));
    if ((error = avcodec_parameters_to_context(decoder_.get(), stream->codecpar)) < 0)
        return ffmpeg::failure(QStringLiteral("cannot set up the decoder"), error);
    if ((error = avcodec_open2(decoder_.get(), decoder, nullptr)) < 0)
        return ffmpeg::failure(QStringLiteral("cannot decode"), error);
    return Status::success();
}

// --- the encoder and the file ---

Status CapturePipeline::open_encoder()
{
    const AVCodec *mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!mjpeg)
        return Failure(QStringLiteral("no MJPEG encoder"));
    encoder_.reset(avcodec_alloc_context3(mjpeg));
    if (!encoder_)
        return ffmpeg::out_of_memory(QStringLiteral("no encoder context"));
    const AVCodecParameters *in = input_->streams[stream_index_]->codecpar;
    AVCodecContext *enc = encoder_.get();
    enc->width = in->width;
    enc->height = in->height;
    enc->sample_aspect_ratio = in->sample_aspect_ratio;
    // For example, a camera delivering YUYV422 is encoded as YUVJ420P, while YUVJ422P is kept as
    // it is.
    enc->pix_fmt = jpeg_friendly(in->format) ? static_cast<AVPixelFormat>(in->format) : AV_PIX_FMT_YUVJ420P;
    enc->color_range = AVCOL_RANGE_JPEG;
    // The time base is the inverse of the rate, 30/1 giving 1/30, so an output pts counts frames.
    enc->time_base = av_inv_q(rate_);
    enc->framerate = rate_;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    // With QSCALE set, the encoder uses this fixed quantiser: quality 3 gives 3 × FF_QP2LAMBDA.
    // encode_and_write copies it onto each frame.
    enc->global_quality = FF_QP2LAMBDA * settings_.quality;
    enc->thread_count = 1;
    const int error = avcodec_open2(enc, mjpeg, nullptr);
    if (error < 0)
        return ffmpeg::failure(QStringLiteral("cannot open the MJPEG encoder"), error);
    return Status::success();
}

Status CapturePipeline::open_output()
{
    AVFormatContext *context = nullptr;
    int error = avformat_alloc_output_context2(&context, nullptr, "avi", nullptr);
    // A call that reports success but yields no context is still a failure, with ENOMEM as its
    // code.
    if (error < 0 || !context)
        return ffmpeg::failure(QStringLiteral("no AVI muxer"), error < 0 ? error : AVERROR(ENOMEM));
    output_.reset(context);
    AVStream *stream = avformat_new_stream(context, nullptr);
    if (!stream)
        return ffmpeg::out_of_memory(QStringLiteral("no output stream"));
    // This reads the parameters of the opened encoder, so open_encoder must come first.
    if ((error = avcodec_parameters_from_context(stream->codecpar, encoder_.get())) < 0)
        return ffmpeg::failure(QStringLiteral("cannot describe the output stream"), error);
    stream->time_base = encoder_->time_base;
    stream->avg_frame_rate = rate_;

    // A new file, never one that is there already.
    Status created = file_.create(settings_.path);
    if (!created)
        return created;
    // The path is taken from the file rather than the settings, because the file may carry a
    // number when the wanted name was taken.
    report_.path = file_.path();
    context->pb = file_.io();
    // CUSTOM_IO tells FFmpeg that pb belongs to the caller and must not be closed by it.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Every packet reaches the file as it is written, so a crash or a kill
    // leaves all frames but the last few readable.
    context->flush_packets = 1;
    if ((error = avformat_write_header(context, nullptr)) < 0)
        return ffmpeg::failure(QStringLiteral("cannot write the header of %1").arg(report_.path), error);
    avio_flush(context->pb);
    // A failed write shows up in pb->error after the flush, even when avformat_write_header itself
    // succeeded.
    if (context->pb->error < 0)
        return ffmpeg::failure(QStringLiteral("cannot write the header of %1").arg(report_.path), context->pb->error);
    // The end of the header is the first point the file can be cut back to, so a disk that is full
    // before any frame leaves just the header.
    whole_frames_end_ = avio_tell(context->pb);
    return Status::success();
}

// --- the loop ---

void CapturePipeline::pace(const AVPacket *packet)
{
    if (packet->pts == AV_NOPTS_VALUE)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (pace_first_pts_ == AV_NOPTS_VALUE) {
        pace_first_pts_ = packet->pts;
        pace_start_ = now;
        return;
    }
    // For example, with a time base of 1/25 and a packet 50 ticks after the first, the packet is
    // due 2,000,000 µs after the start; if 1.9 s have passed, this naps 0.1 s, less if a stop
    // comes.
    const int64_t offset_us = av_rescale_q(packet->pts - pace_first_pts_, in_time_base_, {1, 1000000});
    const auto due = pace_start_ + std::chrono::microseconds(offset_us);
    if (due > now)
        state_.nap(std::chrono::duration_cast<std::chrono::microseconds>(due - now));
}

Status CapturePipeline::capture_loop()
{
    AVPacket *packet = packet_.get();
    while (!state_.stop) {
        const int error = av_read_frame(input_.get(), packet);
        // With AVFMT_FLAG_NONBLOCK set, EAGAIN means the device has no frame yet rather than an
        // error.
        if (error == AVERROR(EAGAIN)) {
            state_.nap(std::chrono::milliseconds(5));
            continue;
        }
        if (error < 0) {
            // A read that fails after a stop, for instance one aborted by the interrupt callback,
            // ends normally instead of as Interrupted.
            if (state_.stop)
                break;
            return ffmpeg::failure(QStringLiteral("reading the source failed"), error);
        }
        Status handled = Status::success();
        // Packets of streams other than the chosen video stream are dropped unread.
        if (packet->stream_index == stream_index_) {
            pace(packet);
            handled = decode(packet);
        }
        // The packet is unreferenced before any return, so packet_ is empty for the next read.
        av_packet_unref(packet);
        if (!handled)
            return handled;
    }
    return Status::success();
}

Status CapturePipeline::decode(const AVPacket *packet)
{
    int error = avcodec_send_packet(decoder_.get(), packet);
    // EAGAIN from sending is not treated as damage; the receive loop below still drains the
    // decoder.
    if (error < 0 && error != AVERROR(EAGAIN)) {
        // One damaged frame from a camera is skipped, not the end.
        qCInfo(lcVideo, "frame skipped: %s", qPrintable(ffmpeg::error_text(error)));
        return Status::success();
    }
    for (;;) {
        error = avcodec_receive_frame(decoder_.get(), decoded_.get());
        // Either answer means the decoder has nothing more for now, and the packet is done.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return Status::success();
        if (error < 0) {
            qCInfo(lcVideo, "picture not decoded: %s", qPrintable(ffmpeg::error_text(error)));
            return Status::success();
        }
        // This counts decoded pictures before they are encoded, so it can exceed frames_written
        // when a write fails.
        ++report_.frames_read;
        const Status written = encode_and_write(decoded_.get());
        av_frame_unref(decoded_.get());
        if (!written)
            return written;
    }
}

Status CapturePipeline::convert(AVFrame *frame, AVFrame **to_encode)
{
    AVCodecContext *enc = encoder_.get();
    *to_encode = frame;
    // When format and size already match, the decoded frame is encoded directly and no copy is
    // made.
    if (frame->format == enc->pix_fmt && frame->width == enc->width && frame->height == enc->height)
        return Status::success();
    // sws_getCachedContext returns the same context while the parameters match, and otherwise
    // frees it and returns a new one. Releasing ownership into the call and resetting with its
    // result keeps exactly one owner of the scaler.
    to_encoder_.reset(sws_getCachedContext(to_encoder_.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), enc->width, enc->height,
                                           enc->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!to_encoder_)
        return Failure(QStringLiteral("cannot convert the pictures"));
    AVFrame *out = converted_.get();
    int error = 0;
    // The buffer is allocated once, at the encoder's size, on the first conversion, and is reused
    // after that.
    if (!out->data[0]) {
        out->format = enc->pix_fmt;
        out->width = enc->width;
        out->height = enc->height;
        if ((error = av_frame_get_buffer(out, 0)) < 0)
            return ffmpeg::failure(QStringLiteral("no picture buffer"), error);
    }
    // If the encoder still holds a reference to the previous picture, this gives out a fresh
    // buffer, so scaling does not overwrite it.
    if ((error = av_frame_make_writable(out)) < 0)
        return ffmpeg::failure(QStringLiteral("no picture buffer"), error);
    // sws_scale returns the number of output rows, so 0 also counts as failure, reported as
    // EINVAL.
    if ((error = sws_scale(to_encoder_.get(), frame->data, frame->linesize, 0, frame->height, out->data, out->linesize))
        <= 0)
        return ffmpeg::failure(QStringLiteral("cannot convert the pictures"), error < 0 ? error : AVERROR(EINVAL));
    *to_encode = out;
    return Status::success();
}

Status CapturePipeline::encode_and_write(AVFrame *frame)
{
    AVFrame *to_encode = nullptr;
    const Status converted = convert(frame, &to_encode);
    if (!converted)
        return converted;

    // Time stamps from the source, counted from the first frame in the
    // file's frame rate. A gap (a frame the camera dropped) stays a gap; the
    // AVI writer fills it so that the duration stays true.
    AVCodecContext *enc = encoder_.get();
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = frame->pts;
    // A frame without any time stamp takes the next frame slot.
    int64_t out_pts = last_out_pts_ + 1;
    if (pts != AV_NOPTS_VALUE) {
        if (first_pts_ == AV_NOPTS_VALUE)
            first_pts_ = pts;
        // For example, with a source time base of 1/1000000 and a rate of 30, a frame 100000 ticks
        // after the first gets out_pts 3; after a dropped frame the next pts jumps by 2.
        out_pts = av_rescale_q_rnd(pts - first_pts_, in_time_base_, enc->time_base,
                                   static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }
    // Frames that round to the same slot, or time stamps that go back, are moved one past the
    // last, so the pts always rise.
    if (out_pts <= last_out_pts_)
        out_pts = last_out_pts_ + 1;
    last_out_pts_ = out_pts;
    to_encode->pts = out_pts;
    // The preview is taken from the frame about to be encoded, already in the encoder's format and
    // size.
    send_picture(to_encode);
    to_encode->quality = enc->global_quality;
    // Clearing the type lets the encoder choose it instead of keeping the decoder's.
    to_encode->pict_type = AV_PICTURE_TYPE_NONE;

    const int error = avcodec_send_frame(enc, to_encode);
    if (error < 0)
        return ffmpeg::failure(QStringLiteral("encoding failed"), error);
    return write_packets();
}

Status CapturePipeline::write_packets()
{
    AVCodecContext *enc = encoder_.get();
    AVStream *stream = output_->streams[0];
    for (;;) {
        int error = avcodec_receive_packet(enc, encoded_.get());
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return Status::success();
        if (error < 0)
            return ffmpeg::failure(QStringLiteral("encoding failed"), error);
        // The muxer may have changed the stream's time base while writing the header, so packets
        // are rescaled to it here.
        av_packet_rescale_ts(encoded_.get(), enc->time_base, stream->time_base);
        encoded_->stream_index = 0;
        error = av_write_frame(output_.get(), encoded_.get());
        av_packet_unref(encoded_.get());
        // av_write_frame can succeed while the I/O layer has recorded a write error; with
        // flush_packets set, that error shows up in pb->error.
        if (error >= 0 && output_->pb->error < 0)
            error = output_->pb->error;
        if (error < 0)
            return ffmpeg::failure(QStringLiteral("writing %1 failed").arg(report_.path), error);
        // This is updated only after a write succeeds, so it always marks the end of the last
        // whole frame.
        whole_frames_end_ = avio_tell(output_->pb);
        // The event fires once, when the count goes from 0 to 1.
        if (++report_.frames_written == 1 && events_.first_frame_written)
            events_.first_frame_written(report_.path);
    }
}

void CapturePipeline::send_picture(const AVFrame *frame)
{
    // A dozen pictures a second show that the camera works; more would cost
    // the program as much again as the encoding.
    const auto now = std::chrono::steady_clock::now();
    // A 75 ms gap allows at most about 13 pictures a second.
    if (!events_.picture || (last_picture_ && now - *last_picture_ < std::chrono::milliseconds(75)))
        return;
    // exchange sets the flag and returns its old value; picture_shown clears it. Every early
    // return below clears it again, or previews would stop for good.
    if (state_.picture_pending.exchange(true))
        return; // the window has not shown the last one yet
    last_picture_ = now;
    const QSize size = settings_.preview_size;
    to_preview_.reset(sws_getCachedContext(to_preview_.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), size.width(), size.height(),
                                           AV_PIX_FMT_RGB32, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    // The image is null when its memory could not be allocated.
    QImage picture(size, QImage::Format_RGB32);
    if (!to_preview_ || picture.isNull()) {
        state_.picture_pending = false;
        return;
    }
    // RGB32 is a single packed plane, so the image's own bytes and row length serve as the only
    // target.
    uint8_t *planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    if (sws_scale(to_preview_.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0) {
        qCInfo(lcVideo, "preview picture not scaled");
        state_.picture_pending = false;
        return;
    }
    // picture_pending stays set until the window calls picture_shown.
    events_.picture(picture);
}

// --- the end ---

Status CapturePipeline::finish(const Status &loop)
{
    const bool disk_full = loop.failed_with(ErrorKind::DiskFull);
    Status status = Status::success();
    // Frames still inside the encoder go in too, then the trailer (index and
    // duration), even after a failure of the source: what was captured is
    // kept. A full disk takes nothing more.
    if (!disk_full && (loop || report_.frames_written > 0)) {
        // A null frame puts the encoder into draining, so write_packets returns on AVERROR_EOF
        // once the last packet is out.
        if (const int error = avcodec_send_frame(encoder_.get(), nullptr); error < 0)
            qCInfo(lcVideo, "encoder not flushed: %s", qPrintable(ffmpeg::error_text(error)));
        else if (Status flushed = write_packets(); !flushed)
            status = flushed;
        // A trailer error is kept only if nothing failed before it, so the first failure is the
        // one reported.
        if (const int error = av_write_trailer(output_.get()); error < 0 && status)
            status = ffmpeg::failure(QStringLiteral("cannot finish %1").arg(report_.path), error);
    }
    // The file is also cut back when the flush or the trailer met a full disk.
    if (disk_full || status.failed_with(ErrorKind::DiskFull))
        file_.cut_to(whole_frames_end_); // no torn frame at the end
    // pb is cleared before the file closes, so the output context keeps no pointer to the file's
    // I/O.
    output_->pb = nullptr;               // the file's own
    const Status closed = file_.close();
    // A failed close is reported only when nothing failed before it.
    if (!closed && status)
        status = closed;
    return status;
}

CaptureReport CapturePipeline::run()
{
    // The path is set first, so an early failure still reports the wanted name.
    report_.path = settings_.path;
    Status status = allocate();
    if (status)
        status = open_input();
    if (!status) {
        // A failed open after a stop, for instance one aborted by the interrupt callback, counts
        // as Cancelled, not NoDevice.
        report_.outcome = state_.stop ? CaptureOutcome::Cancelled : CaptureOutcome::NoDevice;
        report_.status = status;
        return report_;
    }
    if (state_.stop) { // stopped while the device was opening: no empty file
        report_.outcome = CaptureOutcome::Cancelled;
        return report_;
    }
    status = open_encoder();
    if (status)
        status = open_output();
    if (!status) {
        file_.discard(); // created perhaps, but not one frame in it
        report_.outcome = CaptureOutcome::CannotWrite;
        report_.status = status;
        return report_;
    }
    // The marker is placed only once the header is on disk. If placing it fails, the capture goes
    // on without one, so a crash then leaves a file that recover_cut_captures does not find.
    if (const Status placed = marker_.place(report_.path); !placed)
        qCInfo(lcVideo, "no marker for %s: %s", qPrintable(report_.path), qPrintable(placed.reason()));
    if (events_.started)
        events_.started(report_.path);

    const Status loop = capture_loop();
    const Status finished = finish(loop);
    // The loop's failure takes precedence over finish's: if the source fails but the trailer is
    // written, the capture is Interrupted with the source's reason.
    report_.status = loop ? finished : loop;
    report_.outcome = report_.status ? CaptureOutcome::Finished : CaptureOutcome::Interrupted;

    // The file is listed even when Interrupted, since it holds the frames that came before.
    const Status listed = evidence::record_file(report_.path);
    report_.listed = listed.ok();
    if (!listed)
        qCInfo(lcVideo, "not listed: %s", qPrintable(listed.reason()));
    // A file without its trailer, or not listed, is taken up at the next start.
    if (listed && finished)
        marker_.remove();
    return report_;
}

} // namespace capture
