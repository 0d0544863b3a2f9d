#pragma once

#include "platform/result.h"

#include <QString>

// FFmpeg's error codes as text and as failures, and FFmpeg's own log lines
// routed into scrivel.capture.video.
namespace capture::ffmpeg {

// Once per process: devices registered, FFmpeg's log into our category.
void init();

// av_strerror's text for an AVERROR code.
QString error_text(int error);

// "<what>: <FFmpeg's text>", DiskFull for ENOSPC and EDQUOT.
Failure failure(const QString &what, int error);

// A failure for a call that returns a pointer and nothing else: null means
// FFmpeg could not allocate it.
Failure out_of_memory(const QString &what);

} // namespace capture::ffmpeg
