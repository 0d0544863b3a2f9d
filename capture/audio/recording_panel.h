#pragma once

#include <QString>

namespace capture {

enum class RecordingButton { Record, Pause, Resume, StopAndSave, Play, StopPlayback };

// The recording panel of the main window as the recording handlers see it,
// plus the two window values they write. The main window implements it over
// its widgets; tests use an in-memory panel.
class RecordingPanel
{
public:
    virtual ~RecordingPanel() = default;

    virtual void set_panel_visible(bool visible) = 0;
    virtual void set_button_enabled(RecordingButton button, bool enabled) = 0;
    virtual void set_button_visible(RecordingButton button, bool visible) = 0;
    virtual void set_elapsed_text(const QString &text) = 0;
    virtual int slider_position() const = 0;
    virtual void set_slider_position(int position) = 0;

    // The status line's message (shown by the status clock).
    virtual void set_status_text(const QString &text) = 0;
    // The file last chosen for playback.
    virtual void set_recording_path(const QString &path) = 0;
};

} // namespace capture
