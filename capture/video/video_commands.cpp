/*
 * Menu actions: start shows the preview and then records into a path made from the current time;
 * stop hides the preview and ends recording.
 */
#include "capture/video/video_commands.h"

#include "capture/video/capture_file_name.h"
#include "capture/video/video_preview.h"
#include "capture/video/video_recorder.h"
#include "platform/clock.h"

namespace capture {

void start_video(VideoPreview &preview, VideoRecorder &recorder)
{
    preview.show_preview();
    recorder.start_capture(capture_file_path(clock_source::now()));
}

void stop_video(VideoPreview &preview, VideoRecorder &recorder)
{
    preview.hide_preview();
    recorder.stop_capture();
}

} // namespace capture
