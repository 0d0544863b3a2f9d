/*
 * Fills the CaptureModule table with plain functions that forward to the recording handlers and
 * the video recorder, so the main window reaches them only through function pointers. Each
 * function that takes a QObject casts it back without a check, so that object must be one made by
 * the matching make_ function. The same table reaches linked code through linked_capture_module
 * and a dynamic loader through the exported C entry.
 */
#include "capture/module/capture_module.h"

#include "capture/audio/recording_handlers.h"
#include "capture/video/capture_marker.h"
#include "capture/video/video_commands.h"
#include "capture/video/video_recorder.h"

namespace capture {
namespace {

QObject *make_recording_handlers(RecordingPanel &panel)
{
    return new RecordingHandlers(panel);
}

void run_recording_command(QObject &handlers, RecordingCommand command)
{
    auto &h = static_cast<RecordingHandlers &>(handlers);
    switch (command) {
    case RecordingCommand::OpenPanel: h.open_panel(); break;
    case RecordingCommand::ClosePanel: h.close_panel(); break;
    case RecordingCommand::Record: h.record(); break;
    case RecordingCommand::Pause: h.pause(); break;
    case RecordingCommand::Resume: h.resume(); break;
    case RecordingCommand::StopAndSave: h.stop_and_save(); break;
    case RecordingCommand::Play: h.play(); break;
    case RecordingCommand::StopPlayback: h.stop_playback(); break;
    }
}

bool may_discard_recording(QObject &handlers)
{
    return static_cast<RecordingHandlers &>(handlers).may_discard_recording();
}

QObject *make_video_recorder(VideoPreview *preview, std::function<void(const QString &)> on_status)
{
    auto *recorder = new VideoRecorder(preview);
    // The recorder is the context object, so on_status runs in the recorder's thread and the
    // connection ends when the recorder is deleted.
    QObject::connect(recorder, &VideoRecorder::status_changed, recorder, std::move(on_status));
    return recorder;
}

VideoRecorder &video_recorder(QObject &made)
{
    return static_cast<VideoRecorder &>(made);
}

void start_video_command(VideoPreview &preview, QObject &recorder)
{
    start_video(preview, video_recorder(recorder));
}

void stop_video_command(VideoPreview &preview, QObject &recorder)
{
    stop_video(preview, video_recorder(recorder));
}

const CaptureModule table{
    make_recording_handlers, run_recording_command, may_discard_recording, make_video_recorder,
    video_recorder,          start_video_command,   stop_video_command,    remux_copy,
};

} // namespace

const CaptureModule &linked_capture_module()
{
    return table;
}

} // namespace capture

// The module's entry (exported from libscrivel_capture.so).
extern "C" Q_DECL_EXPORT const capture::CaptureModule *scrivel_capture_module()
{
    // Hands out the same table as linked_capture_module, so both ways of reaching the capture
    // parts see one set of functions.
    return &capture::table;
}
