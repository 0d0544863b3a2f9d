/*
 * Records video from an FFmpeg input device into an MJPEG AVI file on a worker thread, and sends
 * scaled preview pictures along the way. CaptureJob's thread first waits until the previous job's
 * CaptureState is done. A Capture then opens input and output, and reads, decodes, re-encodes and
 * writes each frame until the shared stop flag is set or an error occurs. The loop, its naps and
 * FFmpeg's interrupt callback all watch that flag, which is set from the window's thread. The
 * trailer is written even after a failure, and the report goes out through ended().
 */
#include "capture/video/capture_job.h"

#include "capture/video/video_log.h"
#include "platform/evidence_manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdarg>
#include <cstdio>
#include <optional>

namespace capture {

// --- CaptureState ---

void CaptureState::request_stop()
{
    {
        // Setting the flag under the mutex means a thread inside nap either sees it before waiting
        // or gets the notify; without the lock, the wake-up could fall between its check and its
        // wait.
        std::lock_guard lock(mutex_);
        stop = true;
    }
    changed_.notify_all();
}

void CaptureState::finish()
{
    {
        std::lock_guard lock(mutex_);
        // Set once the job's report is final and never cleared; wait_done and wait_done_for return
        // from then on.
        done_ = true;
    }
    changed_.notify_all();
}

void CaptureState::wait_done()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
}

// Returns false when the bound passes before the job is done.
bool CaptureState::wait_done_for(std::chrono::milliseconds bound)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [this] { return done_; });
}

// Sleeps for span but returns early once a stop is requested, so pacing and waiting for a camera
// frame never hold up a stop.
void CaptureState::nap(std::chrono::microseconds span)
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, span, [this] { return stop.load(); });
}

namespace {

// FFmpeg speaks through our log category, which is off unless asked for.
void log_to_category(void *, int level, const char *format, va_list arguments)
{
    // FFmpeg levels grow as severity falls, so only warnings and worse pass; checking the category
    // first skips the formatting when debug is off. Longer lines are cut to 1023 characters.
    if (level > AV_LOG_WARNING || !lcVideo().isDebugEnabled())
        return;
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    qCDebug(lcVideo, "ffmpeg: %s", line);
}

void init_ffmpeg()
{
    // Runs once per process: it routes FFmpeg's log, and registering the devices lets
    // av_find_input_format find capture devices by name.
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_callback(log_to_category);
        avdevice_register_all();
    });
}

QString av_text(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// FFmpeg calls this during blocking operations on the input, and a nonzero answer aborts them, so
// opening or reading a device ends soon after a stop.
int interrupt_requested(void *opaque)
{
    return static_cast<CaptureState *>(opaque)->stop.load() ? 1 : 0;
}

struct InputCloser
{
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct CodecFreer
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFreer
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFreer
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct ScalerFreer
{
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};
// pb is null until avio_open succeeds, and run closes and clears it before resetting, so this
// closes the file only after a failure in open_output.
struct OutputCloser
{
    void operator()(AVFormatContext *c) const
    {
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;

// The MJPEG encoder takes the full-range YUVJ formats; a source already in one is encoded as it
// is, and others are converted to YUVJ420P.
bool jpeg_friendly(int format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

// One capture, from opening the source to the trailer.
class Capture
{
public:
    Capture(const CaptureSettings &settings, CaptureState &state, CaptureJob &job)
        : settings_(settings), state_(state), job_(job)
    {}

    CaptureReport run();

private:
    bool open_input();
    bool open_output();
    // Reads, encodes and writes until a stop is requested or something fails.
    bool capture_loop();
    bool handle_packet(AVPacket *packet);
    bool encode_and_write(AVFrame *frame);
    bool write_packets();
    void send_picture(const AVFrame *frame);
    void pace(const AVPacket *packet);

    const CaptureSettings &settings_;
    CaptureState &state_;
    CaptureJob &job_;
    CaptureReport report_;

    Input input_;
    int stream_index_ = -1;
    Codec decoder_;
    Codec encoder_;
    Output output_;
    // Allocated with the Capture; run reports out of memory if any of them is null.
    Frame decoded_ = Frame(av_frame_alloc());
    Frame converted_ = Frame(av_frame_alloc());
    Packet packet_ = Packet(av_packet_alloc());
    Packet encoded_ = Packet(av_packet_alloc());
    Scaler to_encoder_;
    Scaler to_preview_;
    // Replaced by open_input with the stream's time base; pace and encode_and_write convert source
    // time stamps with it.
    AVRational in_time_base_{1, 25};
    int64_t first_pts_ = AV_NOPTS_VALUE;
    // The last time stamp given to the encoder, in its time base; starting at -1 makes a first
    // frame without a time stamp 0.
    int64_t last_out_pts_ = -1;
    // Pacing of sources that are not real time (lavfi): the first packet's
    // time stamp and when it came.
    int64_t pace_first_pts_ = AV_NOPTS_VALUE;
    std::chrono::steady_clock::time_point pace_start_;
    // Empty until the first preview picture, so the 75 ms spacing never holds that one back.
    std::optional<std::chrono::steady_clock::time_point> last_picture_;
};

bool Capture::open_input()
{
    const QByteArray format = settings_.source.format.toUtf8();
    const AVInputFormat *input_format = av_find_input_format(format.constData());
    if (!input_format) {
        report_.reason = QStringLiteral("unknown input format %1").arg(settings_.source.format);
        return false;
    }
    AVFormatContext *context = avformat_alloc_context();
    // Installed before opening, so a stop can already cut the open short.
    context->interrupt_callback = {interrupt_requested, &state_};
    // A camera that has no frame yet answers at once; the loop naps instead
    // of blocking in the driver, so a stop is seen promptly.
    context->flags |= AVFMT_FLAG_NONBLOCK;
    const QByteArray device = settings_.source.device.toUtf8();
    int error = avformat_open_input(&context, device.constData(), input_format, nullptr);
    if (error < 0) { // frees the context
        report_.reason = QStringLiteral("cannot open %1: %2").arg(settings_.source.device, av_text(error));
        return false;
    }
    // From here on, the Input owner closes the context on every return.
    input_.reset(context);
    if ((error = avformat_find_stream_info(context, nullptr)) < 0) {
        report_.reason = QStringLiteral("no stream information: %1").arg(av_text(error));
        return false;
    }
    const AVCodec *decoder = nullptr;
    // Takes the video stream FFmpeg ranks best, together with its decoder; a source without video
    // fails here.
    stream_index_ = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_index_ < 0 || !decoder) {
        report_.reason = QStringLiteral("no video stream in %1").arg(settings_.source.device);
        return false;
    }
    AVStream *stream = context->streams[stream_index_];
    in_time_base_ = stream->time_base;
    decoder_.reset(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(decoder_.get(), stream->codecpar);
    if ((error = avcodec_open2(decoder_.get(), decoder, nullptr)) < 0) {
        report_.reason = QStringLiteral("cannot decode: %1").arg(av_text(error));
        return false;
    }
    return true;
}

bool Capture::open_output()
{
    const AVStream *in_stream = input_->streams[stream_index_];
    // An unknown or invalid rate falls back to 25 frames per second.
    AVRational rate = av_guess_frame_rate(input_.get(), input_->streams[stream_index_], nullptr);
    if (rate.num <= 0 || rate.den <= 0)
        rate = {25, 1};

    const AVCodec *mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!mjpeg) {
        report_.reason = QStringLiteral("no MJPEG encoder");
        return false;
    }
    encoder_.reset(avcodec_alloc_context3(mjpeg));
    AVCodecContext *enc = encoder_.get();
    enc->width = in_stream->codecpar->width;
    enc->height = in_stream->codecpar->height;
    enc->sample_aspect_ratio = in_stream->codecpar->sample_aspect_ratio;
    const int in_format = in_stream->codecpar->format;
    enc->pix_fmt = jpeg_friendly(in_format) ? static_cast<AVPixelFormat>(in_format) : AV_PIX_FMT_YUVJ420P;
    enc->color_range = AVCOL_RANGE_JPEG;
    // One tick per frame: at 25 frames per second the time base is 1/25.
    enc->time_base = av_inv_q(rate);
    enc->framerate = rate;
    // A fixed quantizer with no rate control: a quality of 5 gives the lambda 5 × FF_QP2LAMBDA for
    // every frame.
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * settings_.quality;
    enc->thread_count = 1;

    // The capture folder is made if it is missing; a failure here shows up only when avio_open
    // cannot create the file.
    const QString bl = QFileInfo(settings_.path).absolutePath();
    QDir().mkpath(bl);
    const QByteArray file = QFile::encodeName(settings_.path);
    AVFormatContext *context = nullptr;
    int error = avformat_alloc_output_context2(&context, nullptr, "avi", file.constData());
    if (error < 0 || !context) {
        report_.reason = QStringLiteral("no AVI muxer: %1").arg(av_text(error));
        return false;
    }
    // Owned from here on, so the failures below free the context.
    output_.reset(context);
    if ((error = avcodec_open2(enc, mjpeg, nullptr)) < 0) {
        report_.reason = QStringLiteral("cannot open the MJPEG encoder: %1").arg(av_text(error));
        return false;
    }
    // The only output stream, index 0, as write_packets assumes; its parameters are copied from
    // the encoder, which is already open.
    AVStream *out_stream = avformat_new_stream(context, nullptr);
    avcodec_parameters_from_context(out_stream->codecpar, enc);
    out_stream->time_base = enc->time_base;
    out_stream->avg_frame_rate = rate;

    // "file:" so that no part of the program folder's name is taken for a protocol.
    if ((error = avio_open(&context->pb, (QByteArray("file:") + file).constData(), AVIO_FLAG_WRITE)) < 0) {
        report_.reason = QStringLiteral("cannot create %1: %2").arg(settings_.path, av_text(error));
        return false;
    }
    // Every packet reaches the file as it is written, so a crash or a kill
    // leaves all frames but the last few readable.
    context->flush_packets = 1;
    if ((error = avformat_write_header(context, nullptr)) < 0) {
        report_.reason = QStringLiteral("cannot write the header: %1").arg(av_text(error));
        return false;
    }
    // The header is on disk before started() is emitted.
    avio_flush(context->pb);
    return true;
}

// Packets without time stamps pass at once. The first packet fixes the reference, and each later
// one waits until as much wall time has passed as its stamp lies after the first. At 1/25, a pts
// 50 ticks later is due 2 seconds after the first packet arrived.
void Capture::pace(const AVPacket *packet)
{
    if (packet->pts == AV_NOPTS_VALUE)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (pace_first_pts_ == AV_NOPTS_VALUE) {
        pace_first_pts_ = packet->pts;
        pace_start_ = now;
        return;
    }
    const int64_t offset_us = av_rescale_q(packet->pts - pace_first_pts_, in_time_base_, {1, 1000000});
    const auto due = pace_start_ + std::chrono::microseconds(offset_us);
    if (due > now)
        state_.nap(std::chrono::duration_cast<std::chrono::microseconds>(due - now));
}

void Capture::send_picture(const AVFrame *frame)
{
    // A dozen pictures a second show that the camera works; more would cost
    // the program as much again as the encoding.
    const auto now = std::chrono::steady_clock::now();
    if (last_picture_ && now - *last_picture_ < std::chrono::milliseconds(75))
        return;
    // exchange sets the flag and says whether it was already set, so no second picture is made
    // while one is pending.
    if (state_.picture_pending.exchange(true))
        return; // the window has not shown the last one yet
    last_picture_ = now;
    const QSize size = settings_.preview_size;
    // sws_getCachedContext reuses the context while sizes and formats stay the same; release and
    // reset keep ownership with to_preview_.
    to_preview_.reset(sws_getCachedContext(to_preview_.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), size.width(), size.height(),
                                           AV_PIX_FMT_RGB32, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    QImage picture(size, QImage::Format_RGB32);
    if (!to_preview_ || picture.isNull()) {
        state_.picture_pending = false;
        return;
    }
    uint8_t *planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
    // RGB32 is one packed plane, so only the first plane and stride are used.
    const int strides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    sws_scale(to_preview_.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    emit job_.picture(picture);
}

bool Capture::write_packets()
{
    AVCodecContext *enc = encoder_.get();
    AVStream *out_stream = output_->streams[0];
    for (;;) {
        // Drains every packet the encoder has ready. EAGAIN means it wants another frame and EOF
        // that a flush is complete; both end the loop without error.
        int error = avcodec_receive_packet(enc, encoded_.get());
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return true;
        if (error < 0) {
            report_.reason = QStringLiteral("encoding failed: %1").arg(av_text(error));
            return false;
        }
        // The stream's time base may differ from the encoder's once the header is written, so each
        // packet is rescaled.
        av_packet_rescale_ts(encoded_.get(), enc->time_base, out_stream->time_base);
        encoded_->stream_index = 0;
        error = av_write_frame(output_.get(), encoded_.get());
        av_packet_unref(encoded_.get());
        // pb->error catches a failure of the I/O layer that av_write_frame did not return.
        if (error < 0 || output_->pb->error < 0) {
            report_.reason = QStringLiteral("writing %1 failed: %2")
                                 .arg(settings_.path, av_text(error < 0 ? error : output_->pb->error));
            return false;
        }
        // first_frame_written is emitted once, for the first packet written.
        if (++report_.frames_written == 1)
            emit job_.first_frame_written(settings_.path);
    }
}

bool Capture::encode_and_write(AVFrame *frame)
{
    AVCodecContext *enc = encoder_.get();
    AVFrame *to_encode = frame;
    // The encoder keeps the size the stream had when opened, so a format or size that differs,
    // even mid-capture, is scaled to it.
    if (frame->format != enc->pix_fmt || frame->width != enc->width || frame->height != enc->height) {
        to_encoder_.reset(sws_getCachedContext(to_encoder_.release(), frame->width, frame->height,
                                               static_cast<AVPixelFormat>(frame->format), enc->width, enc->height,
                                               enc->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
        AVFrame *out = converted_.get();
        // The buffer of the converted frame is made on first use and kept for the whole capture.
        if (!out->data[0]) {
            out->format = enc->pix_fmt;
            out->width = enc->width;
            out->height = enc->height;
            if (av_frame_get_buffer(out, 0) < 0 || !to_encoder_) {
                report_.reason = QStringLiteral("cannot convert the pictures");
                return false;
            }
        }
        // The encoder may still hold a reference to the last frame's buffer; this gives a private
        // one before it is overwritten.
        if (av_frame_make_writable(out) < 0) {
            report_.reason = QStringLiteral("cannot convert the pictures");
            return false;
        }
        sws_scale(to_encoder_.get(), frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
        to_encode = out;
    }

    // Time stamps from the source, counted from the first frame in the
    // file's frame rate. A gap (a frame the camera dropped) stays a gap; the
    // AVI writer fills it so that the duration stays true.
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = frame->pts;
    // A frame without any time stamp takes the tick after the last one.
    int64_t out_pts = last_out_pts_ + 1;
    if (pts != AV_NOPTS_VALUE) {
        if (first_pts_ == AV_NOPTS_VALUE)
            first_pts_ = pts;
        // With an input time base of 1/1000 at 25 fps and a first pts of 4000, a frame at 5000
        // gets 1000 × 25 / 1000 = 25. Rounding to nearest can put two close frames on one tick,
        // and the check below moves the second one on by a tick.
        out_pts = av_rescale_q_rnd(pts - first_pts_, in_time_base_, enc->time_base,
                                   static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }
    if (out_pts <= last_out_pts_)
        out_pts = last_out_pts_ + 1;
    last_out_pts_ = out_pts;
    to_encode->pts = out_pts;
    send_picture(to_encode);
    // With a fixed quantizer the quality is set on each frame; clearing the picture type keeps the
    // decoder's type from carrying over.
    to_encode->quality = enc->global_quality;
    to_encode->pict_type = AV_PICTURE_TYPE_NONE;

    const int error = avcodec_send_frame(enc, to_encode);
    if (error < 0) {
        report_.reason = QStringLiteral("encoding failed: %1").arg(av_text(error));
        return false;
    }
    return write_packets();
}

bool Capture::handle_packet(AVPacket *packet)
{
    // EAGAIN on send means the decoder first wants its frames taken, which the loop below does.
    int error = avcodec_send_packet(decoder_.get(), packet);
    if (error < 0 && error != AVERROR(EAGAIN)) {
        // One damaged frame from a camera is skipped, not the end.
        qCInfo(lcVideo, "frame skipped: %s", qPrintable(av_text(error)));
        return true;
    }
    for (;;) {
        error = avcodec_receive_frame(decoder_.get(), decoded_.get());
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return true;
        // A frame the decoder cannot produce is skipped, like a damaged packet.
        if (error < 0)
            return true;
        ++report_.frames_read;
        const bool written = encode_and_write(decoded_.get());
        av_frame_unref(decoded_.get());
        if (!written)
            return false;
    }
}

bool Capture::capture_loop()
{
    AVPacket *packet = packet_.get();
    while (!state_.stop) {
        const int error = av_read_frame(input_.get(), packet);
        // With a non-blocking input, EAGAIN means no frame yet; the short nap ends at once on a
        // stop.
        if (error == AVERROR(EAGAIN)) {
            state_.nap(std::chrono::milliseconds(5));
            continue;
        }
        if (error < 0) {
            // A read that the interrupt callback aborted after a stop is a normal end, not a
            // failure.
            if (state_.stop)
                break;
            report_.reason = QStringLiteral("reading the source failed: %1").arg(av_text(error));
            return false;
        }
        if (packet->stream_index == stream_index_) {
            pace(packet);
            const bool ok = handle_packet(packet);
            av_packet_unref(packet);
            if (!ok)
                return false;
        } else {
            av_packet_unref(packet);
        }
    }
    return true;
}

CaptureReport Capture::run()
{
    report_.path = settings_.path;
    // A failed allocation of the frames or packets is reported like a missing device.
    if (!decoded_ || !converted_ || !packet_ || !encoded_) {
        report_.outcome = CaptureOutcome::NoDevice;
        report_.reason = QStringLiteral("out of memory");
        return report_;
    }
    if (!open_input()) {
        // A failed open after a stop counts as cancelled, since the interrupt callback may have
        // caused it.
        report_.outcome = state_.stop ? CaptureOutcome::Cancelled : CaptureOutcome::NoDevice;
        return report_;
    }
    if (state_.stop) { // stopped while the device was opening: no empty file
        report_.outcome = CaptureOutcome::Cancelled;
        return report_;
    }
    if (!open_output()) {
        report_.outcome = CaptureOutcome::CannotWrite;
        return report_;
    }
    emit job_.started(settings_.path);

    const bool clean = capture_loop();
    // Frames still inside the encoder go in too, then the trailer (index
    // and duration), even after a failure: what was captured is kept.
    if (clean || report_.frames_written > 0) {
        // A null frame puts the encoder into draining; write_packets then collects what is left
        // until EOF.
        avcodec_send_frame(encoder_.get(), nullptr);
        write_packets();
    }
    const int error = av_write_trailer(output_.get());
    // After a failed loop, the loop's reason is kept rather than the trailer's.
    if (error < 0 && clean)
        report_.reason = QStringLiteral("cannot finish %1: %2").arg(settings_.path, av_text(error));
    const bool closed = avio_closep(&output_->pb) >= 0;
    // Finished needs a clean loop, a written trailer and a closed file; anything else that got
    // this far is Interrupted, and the file is kept.
    report_.outcome = clean && error >= 0 && closed ? CaptureOutcome::Finished : CaptureOutcome::Interrupted;
    // pb is already closed, so this only frees the context.
    output_.reset();

    // The file is listed after it is closed, whatever the outcome.
    const Status listed = evidence::record_file(settings_.path);
    report_.listed = listed.ok();
    if (!listed)
        qCInfo(lcVideo, "not listed: %s", qPrintable(listed.reason()));
    return report_;
}

} // namespace

// --- CaptureJob ---

CaptureJob::CaptureJob(CaptureSettings settings, std::shared_ptr<CaptureState> previous, QObject *parent)
    : QObject(parent),
      settings_(std::move(settings)),
      state_(std::make_shared<CaptureState>()),
      previous_(std::move(previous))
{
    // Registered once, so the report can travel through queued signal connections between threads.
    static const int registered = qRegisterMetaType<capture::CaptureReport>();
    Q_UNUSED(registered);
}

CaptureJob::~CaptureJob()
{
    // Blocks until the worker has returned; a job whose thread was abandoned or never started ends
    // at once.
    if (thread_.joinable())
        thread_.join();
}

void CaptureJob::start()
{
    init_ffmpeg();
    // The worker reads settings_ and state_ and emits this job's signals until run returns.
    thread_ = std::thread([this] { run(); });
}

void CaptureJob::run()
{
    // The device and perhaps the same file are still held by the capture
    // before this one; it has been told to stop.
    if (previous_) {
        // Waits without a bound: the earlier capture has been told to stop, and it releases the
        // device and file when its run ends.
        previous_->wait_done();
        previous_.reset();
    }
    CaptureReport report;
    // A stop requested during that wait ends the job without opening the device.
    if (state_->stop) {
        report.path = settings_.path;
        report.outcome = CaptureOutcome::Cancelled;
    } else {
        Capture capture(settings_, *state_, *this);
        report = capture.run();
    }
    if (!report.reason.isEmpty())
        qCInfo(lcVideo, "%s: %s", qPrintable(report.path), qPrintable(report.reason));
    // done is set before ended() is emitted, but wait() joins the thread as well, so when it
    // returns true the signal has gone out.
    state_->finish();
    emit ended(report);
}

bool CaptureJob::wait(std::chrono::milliseconds bound)
{
    if (!thread_.joinable())
        return true;
    // On timeout the thread stays joinable; the caller may wait again or abandon the job.
    if (!state_->wait_done_for(bound))
        return false;
    thread_.join();
    return true;
}

void CaptureJob::abandon()
{
    // The thread runs on alone, and the destructor no longer joins it.
    if (thread_.joinable())
        thread_.detach();
}

} // namespace capture
