#pragma once

#include <QString>

namespace capture {

// Where the pictures come from: an FFmpeg input format and its device or
// source. A machine without a camera (and the tests) use the lavfi source.
struct VideoSource
{
    QString format = QStringLiteral("video4linux2");
    QString device = QStringLiteral("/dev/video0");
};

// SCRIVEL_VIDEO_FORMAT and SCRIVEL_VIDEO_DEVICE, each defaulting as above
// when unset or empty.
VideoSource video_source_from_environment();

} // namespace capture
