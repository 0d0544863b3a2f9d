#pragma once

#include "capture/video/capture_job.h"
#include "capture/video/capture_marker.h"
#include "capture/video/ffmpeg_handles.h"
#include "capture/video/output_file.h"
#include "platform/result.h"

#include <chrono>
#include <functional>
#include <optional>

namespace capture {

// What a running capture tells the rest of the program, from its thread.
struct CaptureEvents
{
    std::function<void(const QString &path)> started;
    std::function<void(const QString &path)> first_frame_written;
    std::function<void(const QImage &picture)> picture;
};

// One capture from opening the source to the trailer, in the order of
// FFmpeg's transcoding example: open the input and its decoder, open the
// encoder and the output, then read → decode → convert → encode → write
// until a stop is asked for or something fails, flush the encoder, write the
// trailer.
class CapturePipeline
{
public:
    CapturePipeline(const CaptureSettings &settings, CaptureState &state, CaptureEvents events);

    CaptureReport run();

private:
    Status allocate();
    Status open_input();
    Status open_encoder();
    Status open_output();
    Status capture_loop();
    Status decode(const AVPacket *packet);
    Status encode_and_write(AVFrame *frame);
    Status convert(AVFrame *frame, AVFrame **to_encode);
    Status write_packets();
    Status finish(const Status &loop);
    void send_picture(const AVFrame *frame);
    void pace(const AVPacket *packet);

    const CaptureSettings &settings_;
    CaptureState &state_;
    CaptureEvents events_;
    CaptureReport report_;

    ffmpeg::Input input_;
    int stream_index_ = -1;
    ffmpeg::Codec decoder_;
    ffmpeg::Codec encoder_;
    OutputFile file_;
    CaptureMarker marker_;
    ffmpeg::Output output_;
    ffmpeg::Frame decoded_;
    ffmpeg::Frame converted_;
    ffmpeg::Packet packet_;
    ffmpeg::Packet encoded_;
    ffmpeg::Scaler to_encoder_;
    ffmpeg::Scaler to_preview_;
    AVRational in_time_base_{1, 25};
    AVRational rate_{25, 1};
    int64_t first_pts_ = AV_NOPTS_VALUE;
    int64_t last_out_pts_ = -1;
    // Bytes of the file that hold whole frames: what stays after a full disk.
    int64_t whole_frames_end_ = 0;
    // Pacing of sources that are not real time (lavfi): the first packet's
    // time stamp and when it came.
    int64_t pace_first_pts_ = AV_NOPTS_VALUE;
    std::chrono::steady_clock::time_point pace_start_;
    std::optional<std::chrono::steady_clock::time_point> last_picture_;
};

} // namespace capture
