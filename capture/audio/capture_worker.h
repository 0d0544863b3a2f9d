#pragma once

#include "capture/audio/recording.h"
#include "capture/audio/recovery_file.h"
#include "capture/audio/wav_file.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QAudioSource;
class QIODevice;

namespace capture {

// Lives on the recorder's capture thread: owns the sound-input stream, takes
// each piece the sound server hands over and appends it to the recording and
// to the recovery file. The AudioRecorder calls it only through blocking
// calls, so the recording is never touched by two threads at once.
class CaptureWorker : public QObject
{
    Q_OBJECT
public:
    explicit CaptureWorker(Recording &recording) : recording_(recording) {}
    ~CaptureWorker() override;

    // Opens the default input device; the previous recording is discarded
    // only once the device has started.
    bool start(const WavFormat &format, QString &reason);
    void pause();
    void resume();
    // Takes what the device still holds, then stops it.
    void stop();
    // Closes the device (after stop).
    void close();
    bool is_open() const { return source_ != nullptr; }

    void discard_recovery() { recovery_.remove(); }
    void keep_recovery() { recovery_.close(); }

private:
    void take_available();

    Recording &recording_;
    RecoveryFile recovery_;
    QAudioSource *source_ = nullptr;
    QIODevice *io_ = nullptr;
    QByteArray buffer_;
    int block_align_ = 2;
    bool stopping_ = false;
};

} // namespace capture
