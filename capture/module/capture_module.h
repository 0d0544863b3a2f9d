#pragma once

#include "platform/result.h"

#include <QString>

#include <functional>

class QObject;

namespace capture {

class RecordingPanel;
class VideoPreview;
class VideoRecorder;

enum class RecordingCommand { OpenPanel, ClosePanel, Record, Pause, Resume, StopAndSave, Play, StopPlayback };

// What the main window reaches of sound recording (Qt Multimedia) and video
// capture (FFmpeg). Those libraries cost a third of the program's start, so
// the program keeps these parts in a module of their own, opened on first
// use (libscrivel_capture.so, entry capture::module_entry); tests and
// benchmarks link the same parts in (linked_capture_module()).
struct CaptureModule
{
    // The handlers of the recording panel, owned by the caller.
    QObject *(*make_recording_handlers)(RecordingPanel &panel);
    void (*run_recording_command)(QObject &handlers, RecordingCommand command);
    // Before quitting: false keeps an unsaved recording (the user said 否).
    bool (*may_discard_recording)(QObject &handlers);

    // The capture control over the preview, owned by the caller; on_status
    // takes its texts for the status line.
    QObject *(*make_video_recorder)(VideoPreview *preview, std::function<void(const QString &)> on_status);
    VideoRecorder &(*video_recorder)(QObject &made);
    // "开始录像取证" and "结束录像取证".
    void (*start_video)(VideoPreview &preview, QObject &recorder);
    void (*stop_video)(VideoPreview &preview, QObject &recorder);

    // The copy with a rebuilt index of a capture that was cut short.
    Result<QString> (*remux_copy)(const QString &cut);
};

// The name of the module's function that hands out its table:
// extern "C" const capture::CaptureModule *scrivel_capture_module().
inline constexpr char module_entry[] = "scrivel_capture_module";
using ModuleEntry = const CaptureModule *(*)();

// The table over the parts linked into this program (capture_linked).
const CaptureModule &linked_capture_module();

// The table of libscrivel_capture.so beside the program or in its
// ../lib/scrivel/modules, opened once, with every symbol resolved at once. Null, with
// the reason in why, when it cannot be opened.
const CaptureModule *open_capture_module(QString *why = nullptr);

} // namespace capture
