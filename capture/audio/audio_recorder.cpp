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
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start(QThread::TimeCriticalPriority);
}

AudioRecorder::~AudioRecorder()
{
    on_capture_thread([this] {
        worker_->close();
        worker_->keep_recovery();
    });
    thread_.quit();
    thread_.wait();
}

template <typename F>
void AudioRecorder::on_capture_thread(F &&work)
{
    QMetaObject::invokeMethod(worker_, std::forward<F>(work), Qt::BlockingQueuedConnection);
}

bool AudioRecorder::set_format(int channels, int sample_rate, int bits)
{
    const bool ok = (channels == 1 || channels == 2)
        && (sample_rate == 8000 || sample_rate == 11025 || sample_rate == 22050 || sample_rate == 44100)
        && (bits == 8 || bits == 16);
    if (ok)
        format_ = WavFormat{channels, sample_rate, bits, 1};
    return ok;
}

bool AudioRecorder::start()
{
    bool ok = false;
    QString reason;
    on_capture_thread([&] { ok = worker_->start(format_, reason); });
    last_error_ = reason;
    if (!ok)
        qCInfo(lcAudio) << "recording did not start:" << reason;
    return ok;
}

bool AudioRecorder::pause()
{
    on_capture_thread([this] { worker_->pause(); });
    return true;
}

bool AudioRecorder::resume()
{
    on_capture_thread([this] { worker_->resume(); });
    return true;
}

bool AudioRecorder::stop()
{
    on_capture_thread([this] { worker_->stop(); });
    return true;
}

bool AudioRecorder::is_open() const
{
    bool open = false;
    const_cast<AudioRecorder *>(this)->on_capture_thread([&] { open = worker_->is_open(); });
    return open;
}

bool AudioRecorder::save(const QString &path, bool overwrite)
{
    last_error_.clear();
    if (!overwrite && QFile::exists(path)) {
        last_error_ = QStringLiteral("file exists");
        return false;
    }
    on_capture_thread([this] { worker_->close(); });
    const SaveResult written = write_wav(path, format_, recording_);
    if (!written.ok) {
        last_error_ = written.reason;
        qCInfo(lcAudio) << "saving" << path << "failed:" << written.reason;
        return false;
    }
    on_capture_thread([this] { worker_->discard_recovery(); });
    return true;
}

} // namespace capture
