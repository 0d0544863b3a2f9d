#pragma once

#include "capture/audio/recording.h"
#include "capture/audio/wav_file.h"
#include "platform/result.h"

#include <QObject>
#include <QString>
#include <QThread>

namespace capture {

class CaptureWorker;

// Records from the default sound-input device into memory and writes the
// recording as a WAV file. Capture runs on a thread of its own, so a busy
// user-interface thread loses no audio; every operation here returns when
// the capture thread has done it. While recording, the audio also goes to a
// recovery file (see RecoveryFile) until it is saved or discarded.
class AudioRecorder : public QObject
{
    Q_OBJECT
public:
    AudioRecorder();
    ~AudioRecorder() override; // keeps an unsaved recording's recovery file

    // Channels 1 or 2; 8000, 11025, 22050 or 44100 Hz; 8 or 16 bits.
    bool set_format(int channels, int sample_rate, int bits);
    WavFormat format() const { return format_; }

    // Opens the default input device and starts capture; the previous
    // recording and its recovery file are discarded once capture runs. On
    // failure the previous recording is kept.
    Status start();
    void pause();
    void resume();
    void stop();
    // An existing file is kept unless overwrite is set. Stops and closes the
    // device, then writes the WAV file atomically; success only when the file
    // was completely written. The recovery file goes once it is.
    Status save(const QString &path, bool overwrite);
    // Throws the recording away, recovery file and all.
    void discard();

    bool is_open() const;
    // Captured and neither saved nor discarded (a running recording too).
    bool has_unsaved() const { return unsaved_; }
    // The capture ended by itself (see interrupted()); stays set until the
    // next start.
    bool was_interrupted() const;
    // Why the recovery file is not (or no longer) written; empty while it is.
    QString recovery_problem() const;
    // Safe to read while recording.
    qint64 captured_frames() const { return recording_.frame_count(); }
    // Read only while no device is open.
    const Recording &recording() const { return recording_; }

signals:
    // The input failed, closed, was suspended or went silent while
    // recording: capture has stopped; what was captured is kept.
    void interrupted();
    // The recovery file could not be written any further.
    void recovery_failed(const QString &reason);

private:
    template <typename F>
    void on_capture_thread(F &&work) const;

    WavFormat format_;
    Recording recording_;
    QThread thread_;
    CaptureWorker *worker_ = nullptr;
    bool unsaved_ = false;
};

} // namespace capture
