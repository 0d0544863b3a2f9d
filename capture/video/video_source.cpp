/*
 * Reads both environment variables; an empty value counts as unset and keeps the VideoSource
 * default.
 */
#include "capture/video/video_source.h"

#include <QtGlobal>

namespace capture {

VideoSource video_source_from_environment()
{
    VideoSource source;
    const QString format = qEnvironmentVariable("SCRIVEL_VIDEO_FORMAT");
    const QString device = qEnvironmentVariable("SCRIVEL_VIDEO_DEVICE");
    if (!format.isEmpty())
        source.format = format;
    if (!device.isEmpty())
        source.device = device;
    return source;
}

} // namespace capture
