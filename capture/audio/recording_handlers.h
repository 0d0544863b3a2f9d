#pragma once

#include "capture/audio/audio_recorder.h"
#include "capture/audio/elapsed_clock.h"
#include "capture/audio/sound_player.h"

#include <QObject>
#include <QTimer>

namespace capture {

class RecordingPanel;

// What the buttons of the recording panel and its menu items do, and the
// one-second recording clock. Owns the recorder and the player.
class RecordingHandlers : public QObject
{
    Q_OBJECT
public:
    explicit RecordingHandlers(RecordingPanel &panel, QObject *parent = nullptr);

    void open_panel();
    void close_panel(); // a recording goes on
    void record();
    void pause();
    void resume();
    void stop_and_save();
    void play();
    void stop_playback();
    // Every second while recording.
    void tick();
    // Before something that would drop an unsaved recording (a new one,
    // quitting): asks 是/否 (否 the default). True when nothing unsaved is
    // left, the recording thrown away on 是; false keeps it.
    bool may_discard_recording();

    static constexpr int slider_maximum = 888;

    bool clock_running() const { return timer_.isActive(); }
    const ElapsedClock &clock() const { return clock_; }
    ElapsedClock &clock() { return clock_; }
    AudioRecorder &recorder() { return recorder_; }
    SoundPlayer &player() { return player_; }

private:
    // The recorder said the input stopped delivering.
    void interrupted();
    // Takes in an interruption once: clock stopped at the recorded length,
    // buttons for saving, status line; the message only when tell is set.
    void note_interruption(bool tell);

    RecordingPanel &panel_;
    AudioRecorder recorder_;
    SoundPlayer player_;
    ElapsedClock clock_;
    QTimer timer_;
    QString last_save_choice_;
    QString cut_at_; // the recorded length at an interruption, "" when none
};

// "wav" anywhere in the path, lower case only: D:/RECORD.WAV does not pass.
bool looks_like_wav_path(const QString &path);

} // namespace capture
