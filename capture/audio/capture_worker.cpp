/*
 * Runs on the capture thread, moving audio from a QAudioSource into the shared Recording and a
 * recovery file. start checks and opens the default input, resets state only once it runs, and
 * waits up to three seconds for first samples. After that, take_available drains the device on
 * each readyRead and watchdog tick, appending only whole frames. Interruptions show up through the
 * source's state changes or through the watchdog noticing a stream that stopped delivering. The
 * flags stopping_, paused_ and interrupted_ keep pause, resume, stop and interrupt from acting
 * twice or mistaking our own actions for failures.
 */
#include "capture/audio/capture_worker.h"

#include "capture/audio/audio_log.h"
#include "capture/audio/audio_messages.h"
#include "capture/audio/sound_server_teardown.h"
#include "platform/clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QEventLoop>
#include <QMediaDevices>

namespace capture {
namespace {

// 8 bits map to unsigned samples, as 8-bit WAV stores them; any other width maps to signed 16-bit.
QAudioFormat qt_format(const WavFormat &f)
{
    QAudioFormat q;
    q.setChannelCount(f.channels);
    q.setSampleRate(f.sample_rate);
    q.setSampleFormat(f.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return q;
}

// How long start waits for the first samples before returning success anyway.
constexpr qint64 first_samples_wait_ms = 3000;

} // namespace

CaptureWorker::CaptureWorker(Recording &recording) : recording_(recording), watchdog_(this)
{
    watchdog_.setInterval(watch_interval_ms);
    connect(&watchdog_, &QTimer::timeout, this, &CaptureWorker::watch);
}

CaptureWorker::~CaptureWorker()
{
    close();
    recovery_.close();
}

Status CaptureWorker::start(const WavFormat &format)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    // These checks come before close, so a refused start leaves the previous source and recording
    // untouched.
    if (device.isNull())
        return Failure(audio_messages::no_input_device, ErrorKind::Missing);
    const QAudioFormat wanted = qt_format(format);
    if (!device.isFormatSupported(wanted))
        return Failure(audio_messages::format_refused);
    close();
    auto *source = new QAudioSource(device, wanted, this);
    QIODevice *io = source->start();
    skip_sound_server_teardown_at_exit();
    if (!io || source->error() != QAudio::NoError) {
        qCInfo(lcAudio) << "input device did not start:" << device.description() << source->error();
        // Only the new source is thrown away; recording_ still holds the previous capture, since
        // it is cleared only after the device starts.
        delete source;
        return Failure(audio_messages::device_error);
    }
    source_ = source;
    io_ = io;
    block_align_ = format.block_align();
    stopping_ = false;
    paused_ = false;
    interrupted_ = false;
    buffer_.clear();
    recording_.clear();
    recording_.set_block_align(block_align_);
    recovery_.remove();
    recovery_problem_.clear();
    // A recovery file that cannot be opened does not stop the recording; its reason is kept, so
    // note_recovery stays silent afterwards.
    if (const Status opened = recovery_.open(format, clock_source::now()); !opened) {
        qCWarning(lcAudio) << "recording without a recovery file:" << opened.reason();
        recovery_problem_ = opened.reason();
    }
    connect(io_, &QIODevice::readyRead, this, &CaptureWorker::take_available);
    // The sound server ending the stream (it died, or the input went away or
    // was suspended) shows here first; a silent stall only in watch().
    connect(source_, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        // State changes caused by our own stop or close are ignored through stopping_, and a
        // suspend we asked for through paused_.
        if (stopping_ || !source_)
            return;
        if (state == QAudio::StoppedState || source_->error() != QAudio::NoError)
            interrupt(QStringLiteral("input stream stopped (error %1)").arg(source_->error()));
        else if (state == QAudio::SuspendedState && !paused_)
            interrupt(QStringLiteral("input stream suspended"));
    });
    qCDebug(lcAudio) << "recording from" << device.description();

    // A sound server can take most of a second to deliver the first samples
    // of a new stream. Wait for them (a bounded while), so that the clock the
    // user sees starts when the recording really does.
    QEventLoop first_samples;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    connect(&poll, &QTimer::timeout, &first_samples, [&] {
        // Polls every 5 ms and leaves the wait on the first bytes, on an interruption, or after
        // 3000 ms; a timeout still counts as a successful start.
        if (recording_.byte_count() > 0 || interrupted_ || waited.elapsed() > first_samples_wait_ms)
            first_samples.quit();
    });
    poll.start(5);
    first_samples.exec();
    // interrupt saw the watchdog inactive, so it emitted nothing; the failure goes back to the
    // caller instead.
    if (interrupted_) { // the stream failed before it delivered anything
        close();
        return Failure(audio_messages::device_error);
    }
    // The stall clock and watchdog start only now, so the wait for first samples never counts as a
    // stall.
    since_samples_.start();
    watchdog_.start();
    // start waits for first samples after opening the device; the old recording and recovery file
    // are reset only once the device is running.
    return Status::success();
}

void CaptureWorker::take_available()
{
    if (!io_)
        return;
    for (;;) {
        const qint64 available = io_->bytesAvailable();
        const qint64 room = 8192;
        const qsizetype old = buffer_.size();
        // Reads up to 8192 bytes onto the tail of buffer_, then shrinks it to what actually
        // arrived.
        buffer_.resize(old + room);
        const qint64 n = io_->read(buffer_.data() + old, room);
        buffer_.resize(old + std::max<qint64>(n, 0));
        if (n <= 0 && available <= 0)
            break;
        // Only whole frames go on, and only they restart the stall clock: with block_align_ 4 and
        // 10 bytes buffered, 8 are appended and 2 wait.
        const qsizetype whole = buffer_.size() - buffer_.size() % block_align_;
        if (whole > 0) {
            since_samples_.restart();
            recording_.append(buffer_.constData(), whole);
            note_recovery(recovery_.append(buffer_.constData(), whole));
            buffer_.remove(0, whole);
        }
        if (n <= 0 || !io_)
            break;
    }
}

void CaptureWorker::watch()
{
    // A paused or stopping source is not watched, so a requested pause is never taken for a stall.
    if (!source_ || stopping_ || paused_)
        return;
    // What is waiting counts as delivered, however late this thread got to it.
    take_available();
    if (!io_ || source_->state() == QAudio::StoppedState || source_->error() != QAudio::NoError)
        interrupt(QStringLiteral("input stream closed (error %1)").arg(source_->error()));
    else if (source_->state() == QAudio::SuspendedState)
        interrupt(QStringLiteral("input stream suspended"));
    else if (since_samples_.isValid() && since_samples_.elapsed() > stall_limit_ms)
        interrupt(QStringLiteral("no samples for %1 ms").arg(since_samples_.elapsed()));
}

void CaptureWorker::interrupt(const QString &why)
{
    // Only the first interruption acts; later ones, and any after stop, return at once.
    if (interrupted_ || stopping_)
        return;
    qCWarning(lcAudio) << "recording interrupted after" << recording_.frame_count() << "frames:" << why;
    interrupted_ = true;
    // An inactive watchdog means start is still waiting for first samples, which reports the
    // failure itself.
    const bool starting = !watchdog_.isActive();
    // Samples already delivered are kept; stopping_ is then set before source_->stop, so the
    // resulting state change is ignored.
    take_available();
    stopping_ = true;
    watchdog_.stop();
    if (source_)
        source_->stop();
    io_ = nullptr;
    note_recovery(recovery_.sync());
    if (!starting)
        emit interrupted();
}

void CaptureWorker::note_recovery(const Status &written)
{
    // Only the first recovery failure is logged and signalled; after that, or after a failed open,
    // later failures pass silently.
    if (written || !recovery_problem_.isEmpty())
        return;
    qCWarning(lcAudio) << "recovery file no longer written:" << written.reason();
    recovery_problem_ = written.reason();
    emit recovery_failed(recovery_problem_);
}

void CaptureWorker::pause()
{
    if (!source_ || stopping_)
        return;
    take_available();
    // paused_ is set before suspend so the state handler does not treat the suspension as an
    // interruption.
    paused_ = true;
    source_->suspend();
    note_recovery(recovery_.sync());
}

void CaptureWorker::resume()
{
    if (!source_ || stopping_)
        return;
    paused_ = false;
    // Restarts the stall clock, so the time spent paused does not count as missing samples.
    since_samples_.restart();
    source_->resume();
}

void CaptureWorker::stop()
{
    if (!source_ || stopping_)
        return;
    stopping_ = true;
    watchdog_.stop();
    take_available();
    source_->stop(); // also ends the stream io_ read from
    io_ = nullptr;
    note_recovery(recovery_.sync());
}

void CaptureWorker::close()
{
    if (!source_)
        return;
    stop();
    watchdog_.stop();
    // Disconnects first, so the state handler cannot run for a source that is being deleted.
    source_->disconnect(this);
    delete source_;
    source_ = nullptr;
    io_ = nullptr;
}

} // namespace capture
