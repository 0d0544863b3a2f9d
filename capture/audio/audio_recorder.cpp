/*
 * Fronts a CaptureWorker that runs on a time-critical thread of its own and fills the Recording
 * owned here, which it holds by reference. Each call hops to that thread through a blocking queued
 * invocation and returns only after the worker has finished, with results handed back through
 * captured locals. The worker's interrupted and recovery_failed signals are relayed as this
 * object's own. unsaved_ is set by a successful start and cleared only by a successful save or by
 * discard.
 */
#include "capture/audio/audio_recorder.h"

#include "capture/audio/audio_log.h"
#include "capture/audio/capture_worker.h"

#include <QFile>
#include <QMetaObject>

namespace capture {

AudioRecorder::AudioRecorder()
{
    thread_.setObjectName(QStringLiteral("audio capture"));
    worker_ = new CaptureWorker(recording_);
    worker_->moveToThread(&thread_);
    // The worker is deleted on the capture thread once that thread's event loop ends, which the
    // destructor brings about with quit.
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // Queued onto this (the user-interface) thread.
    connect(worker_, &CaptureWorker::interrupted, this, &AudioRecorder::interrupted);
    connect(worker_, &CaptureWorker::recovery_failed, this, &AudioRecorder::recovery_failed);
    thread_.start(QThread::TimeCriticalPriority);
}

AudioRecorder::~AudioRecorder()
{
    // Closes the device and keeps the recovery file while the thread still runs, because after
    // quit no blocking call could be served.
    on_capture_thread([this] {
        worker_->close();
        worker_->keep_recovery();
    });
    thread_.quit();
    thread_.wait();
}

template <typename F>
void AudioRecorder::on_capture_thread(F &&work) const
{
    // Waits until the capture thread has run work; a call made from the capture thread itself
    // would deadlock.
    QMetaObject::invokeMethod(worker_, std::forward<F>(work), Qt::BlockingQueuedConnection);
}

bool AudioRecorder::set_format(int channels, int sample_rate, int bits)
{
    // For example, set_format(2, 44100, 16) is accepted, while (1, 48000, 16) is rejected and the
    // previous format stays.
    const bool ok = (channels == 1 || channels == 2)
        && (sample_rate == 8000 || sample_rate == 11025 || sample_rate == 22050 || sample_rate == 44100)
        && (bits == 8 || bits == 16);
    if (ok)
        format_ = WavFormat{channels, sample_rate, bits, 1};
    return ok;
}

Status AudioRecorder::start()
{
    // Starts as a failure with an empty reason, which the worker's result then replaces.
    Status started = Failure(QString());
    on_capture_thread([&] { started = worker_->start(format_); });
    if (!started)
        qCInfo(lcAudio) << "recording did not start:" << started.reason();
    else
        unsaved_ = true;
    return started;
}

void AudioRecorder::pause()
{
    on_capture_thread([this] { worker_->pause(); });
}

void AudioRecorder::resume()
{
    on_capture_thread([this] { worker_->resume(); });
}

void AudioRecorder::stop()
{
    on_capture_thread([this] { worker_->stop(); });
}

bool AudioRecorder::is_open() const
{
    bool open = false;
    on_capture_thread([&] { open = worker_->is_open(); });
    return open;
}

bool AudioRecorder::was_interrupted() const
{
    bool interrupted = false;
    on_capture_thread([&] { interrupted = worker_->was_interrupted(); });
    return interrupted;
}

QString AudioRecorder::recovery_problem() const
{
    QString problem;
    on_capture_thread([&] { problem = worker_->recovery_problem(); });
    return problem;
}

Status AudioRecorder::save(const QString &path, bool overwrite)
{
    if (!overwrite && QFile::exists(path))
        return Failure(QStringLiteral("file exists: ") + path);
    // Closing first stops capture, so the worker no longer appends to recording_ while write_wav
    // reads it on this thread.
    on_capture_thread([this] { worker_->close(); });
    const Status written = write_wav(path, format_, recording_);
    if (!written) {
        qCInfo(lcAudio) << "saving" << path << "failed:" << written.reason();
        return written;
    }
    // The recovery file goes only after a complete write; a failed save keeps it, the recording
    // and the unsaved flag.
    on_capture_thread([this] { worker_->discard_recovery(); });
    unsaved_ = false;
    return written;
}

void AudioRecorder::discard()
{
    on_capture_thread([this] {
        worker_->close();
        worker_->discard_recovery();
    });
    // Cleared after close, once the worker no longer writes into it.
    recording_.clear();
    unsaved_ = false;
}

} // namespace capture
