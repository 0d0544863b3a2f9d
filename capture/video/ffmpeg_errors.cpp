/*
 * Connects FFmpeg with the program's log category and error type. init installs a log callback and
 * registers the device inputs, once per process. error_text turns an FFmpeg code into text, and
 * failure wraps a code in a Failure, marking a full disk or a used-up quota as DiskFull.
 */
#include "capture/video/ffmpeg_errors.h"

#include "capture/video/video_log.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace capture::ffmpeg {

namespace {

// FFmpeg speaks through our log category, which is off unless asked for.
void log_to_category(void *, int level, const char *format, va_list arguments)
{
    // Higher levels are less severe, so info, verbose and debug output is dropped; warnings and
    // errors pass only while debug output of the category is enabled.
    if (level > AV_LOG_WARNING || !lcVideo().isDebugEnabled())
        return;
    char line[1024];
    // vsnprintf cuts a longer message at the buffer's size.
    std::vsnprintf(line, sizeof line, format, arguments);
    qCDebug(lcVideo, "ffmpeg: %s", line);
}

} // namespace

void init()
{
    static std::once_flag once;
    // call_once runs the setup a single time, however often or from however many threads init is
    // called; registering devices is what lets av_find_input_format find device inputs.
    std::call_once(once, [] {
        av_log_set_callback(log_to_category);
        avdevice_register_all();
    });
}

QString error_text(int error)
{
    // The buffer is zero-filled so the text is terminated even if nothing is written into it.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

Failure failure(const QString &what, int error)
{
    // ENOSPC and EDQUOT become DiskFull, which finish uses to cut the file back to its last whole
    // frame.
    const bool full = error == AVERROR(ENOSPC) || error == AVERROR(EDQUOT);
    return Failure(what + QStringLiteral(": ") + error_text(error), full ? ErrorKind::DiskFull : ErrorKind::Other);
}

Failure out_of_memory(const QString &what)
{
    return failure(what, AVERROR(ENOMEM));
}

} // namespace capture::ffmpeg
