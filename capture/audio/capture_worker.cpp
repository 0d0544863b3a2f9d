#include "capture/audio/capture_worker.h"

#include "capture/audio/audio_log.h"
#include "capture/audio/audio_messages.h"
#include "platform/clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

namespace capture {
namespace {

QAudioFormat qt_format(const WavFormat &f)
{
    QAudioFormat q;
    q.setChannelCount(f.channels);
    q.setSampleRate(f.sample_rate);
    q.setSampleFormat(f.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return q;
}

constexpr qint64 first_samples_wait_ms = 3000;

} // namespace

CaptureWorker::~CaptureWorker()
{
    close();
    recovery_.close();
}

bool CaptureWorker::start(const WavFormat &format, QString &reason)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        reason = audio_messages::no_input_device;
        return false;
    }
    const QAudioFormat wanted = qt_format(format);
    if (!device.isFormatSupported(wanted)) {
        reason = audio_messages::format_refused;
        return false;
    }
    close();
    auto *source = new QAudioSource(device, wanted, this);
    QIODevice *io = source->start();
    if (!io || source->error() != QAudio::NoError) {
        qCInfo(lcAudio) << "input device did not start:" << device.description() << source->error();
        delete source;
        reason = audio_messages::device_error;
        return false;
    }
    source_ = source;
    io_ = io;
    block_align_ = format.block_align();
    stopping_ = false;
    buffer_.clear();
    recording_.clear();
    recording_.set_block_align(block_align_);
    recovery_.remove();
    recovery_.open(format, clock_source::now());
    connect(io_, &QIODevice::readyRead, this, &CaptureWorker::take_available);
    qCDebug(lcAudio) << "recording from" << device.description();

    // A sound server can take most of a second to deliver the first samples
    // of a new stream. Wait for them (a bounded while), so that the clock the
    // user sees starts when the recording really does.
    QEventLoop first_samples;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    connect(&poll, &QTimer::timeout, &first_samples, [&] {
        if (recording_.byte_count() > 0 || waited.elapsed() > first_samples_wait_ms)
            first_samples.quit();
    });
    poll.start(5);
    first_samples.exec();
    return true;
}

void CaptureWorker::take_available()
{
    if (!io_)
        return;
    for (;;) {
        const qint64 available = io_->bytesAvailable();
        const qint64 room = 8192;
        const qsizetype old = buffer_.size();
        buffer_.resize(old + room);
        const qint64 n = io_->read(buffer_.data() + old, room);
        buffer_.resize(old + std::max<qint64>(n, 0));
        if (n <= 0 && available <= 0)
            break;
        const qsizetype whole = buffer_.size() - buffer_.size() % block_align_;
        if (whole > 0) {
            recording_.append(buffer_.constData(), whole);
            recovery_.append(buffer_.constData(), whole);
            buffer_.remove(0, whole);
        }
        if (n <= 0)
            break;
    }
}

void CaptureWorker::pause()
{
    if (!source_ || stopping_)
        return;
    take_available();
    source_->suspend();
    recovery_.sync();
}

void CaptureWorker::resume()
{
    if (source_ && !stopping_)
        source_->resume();
}

void CaptureWorker::stop()
{
    if (!source_ || stopping_)
        return;
    stopping_ = true;
    take_available();
    source_->stop(); // also ends the stream io_ read from
    io_ = nullptr;
    recovery_.sync();
}

void CaptureWorker::close()
{
    if (!source_)
        return;
    stop();
    delete source_;
    source_ = nullptr;
    io_ = nullptr;
}

} // namespace capture
