#pragma once

#include "capture/audio/recording.h"
#include "capture/audio/recovery_file.h"
#include "capture/audio/wav_file.h"
#include "platform/result.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QAudioSource;
class QIODevice;

namespace capture {

// Lives on the recorder's capture thread: owns the sound-input stream, takes
// each piece the sound server hands over and appends it to the recording and
// to the recovery file. The AudioRecorder calls it only through blocking
// calls, so the recording is never touched by two threads at once.
//
// A stream that fails, closes or is suspended by the sound server, or that
// delivers nothing for longer than stall_limit_ms while recording, ends the
// capture: what was taken stays in the recording and in the recovery file,
// and interrupted() says so.
class CaptureWorker : public QObject
{
    Q_OBJECT
public:
    explicit CaptureWorker(Recording &recording);
    ~CaptureWorker() override;

    // Opens the default input device; the previous recording is discarded
    // only once the device has started. A recovery file that cannot be
    // written does not stop the recording: recovery_problem() says why.
    Status start(const WavFormat &format);
    void pause();
    void resume();
    // Takes what the device still holds, then stops it.
    void stop();
    // Closes the device (after stop).
    void close();
    bool is_open() const { return source_ != nullptr; }
    bool was_interrupted() const { return interrupted_; }
    // Empty while the recovery file is being written.
    QString recovery_problem() const { return recovery_problem_; }

    void discard_recovery() { recovery_.remove(); }
    void keep_recovery() { recovery_.close(); }

    // Longest wait for samples while recording before the input counts as
    // gone, and how often that is looked at.
    static constexpr int stall_limit_ms = 1500;
    static constexpr int watch_interval_ms = 100;

signals:
    // The capture ended without being asked to (on the capture thread).
    void interrupted();
    // The recovery file stopped being written (on the capture thread).
    void recovery_failed(const QString &reason);

private:
    void take_available();
    void watch();
    void interrupt(const QString &why);
    void note_recovery(const Status &written);

    Recording &recording_;
    RecoveryFile recovery_;
    QAudioSource *source_ = nullptr;
    QPointer<QIODevice> io_;
    QByteArray buffer_;
    QTimer watchdog_; // a child: it moves to the capture thread with the worker
    QElapsedTimer since_samples_;
    int block_align_ = 2;
    bool stopping_ = false;
    bool paused_ = false;
    bool interrupted_ = false;
    QString recovery_problem_;
};

} // namespace capture
