#pragma once

#include "capture/audio/recording.h"
#include "capture/audio/wav_file.h"

#include <QString>
#include <QThread>

namespace capture {

class CaptureWorker;

// Records from the default sound-input device into memory and writes the
// recording as a WAV file. Capture runs on a thread of its own, so a busy
// user-interface thread loses no audio; every operation here returns when
// the capture thread has done it. While recording, the audio also goes to a
// recovery file (see RecoveryFile) until it is saved or discarded.
class AudioRecorder
{
public:
    AudioRecorder();
    ~AudioRecorder(); // keeps an unsaved recording's recovery file

    AudioRecorder(const AudioRecorder &) = delete;
    AudioRecorder &operator=(const AudioRecorder &) = delete;

    // Channels 1 or 2; 8000, 11025, 22050 or 44100 Hz; 8 or 16 bits.
    bool set_format(int channels, int sample_rate, int bits);
    WavFormat format() const { return format_; }

    // Opens the default input device and starts capture; the previous
    // recording is discarded once capture runs. On failure the reason is in
    // last_error() and the previous recording is kept.
    bool start();
    bool pause();
    bool resume();
    bool stop();
    // An existing file is kept unless overwrite is set. Stops and closes the
    // device, then writes the WAV file atomically; true only when the file
    // was completely written.
    bool save(const QString &path, bool overwrite);

    QString last_error() const { return last_error_; }
    bool is_open() const;
    // Safe to read while recording.
    qint64 captured_frames() const { return recording_.frame_count(); }
    // Read only while no device is open.
    const Recording &recording() const { return recording_; }

private:
    template <typename F>
    void on_capture_thread(F &&work);

    WavFormat format_;
    Recording recording_;
    QThread thread_;
    CaptureWorker *worker_ = nullptr;
    QString last_error_;
};

} // namespace capture
