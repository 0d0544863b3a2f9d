#include "capture/video/capture_job.h"

#include "capture/video/capture_pipeline.h"
#include "capture/video/ffmpeg_errors.h"
#include "capture/video/video_log.h"

namespace capture {

// --- CaptureState ---

void CaptureState::request_stop()
{
    {
        std::lock_guard lock(mutex_);
        stop = true;
    }
    changed_.notify_all();
}

void CaptureState::finish()
{
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
}

void CaptureState::wait_done()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
}

bool CaptureState::wait_done_for(std::chrono::milliseconds bound)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [this] { return done_; });
}

void CaptureState::nap(std::chrono::microseconds span)
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, span, [this] { return stop.load(); });
}

// --- CaptureJob ---

CaptureJob::CaptureJob(CaptureSettings settings, std::shared_ptr<CaptureState> previous, QObject *parent)
    : QObject(parent),
      settings_(std::move(settings)),
      state_(std::make_shared<CaptureState>()),
      previous_(std::move(previous))
{
    static const int registered = qRegisterMetaType<capture::CaptureReport>();
    Q_UNUSED(registered);
}

CaptureJob::~CaptureJob()
{
    if (thread_.joinable())
        thread_.join();
}

void CaptureJob::start()
{
    ffmpeg::init();
    thread_ = std::thread([this] { run(); });
}

void CaptureJob::run()
{
    // The device and perhaps the same file are still held by the capture
    // before this one; it has been told to stop.
    if (previous_) {
        previous_->wait_done();
        previous_.reset();
    }
    CaptureReport report;
    if (state_->stop) {
        report.path = settings_.path;
        report.outcome = CaptureOutcome::Cancelled;
    } else {
        CaptureEvents events;
        events.started = [this](const QString &path) { emit started(path); };
        events.first_frame_written = [this](const QString &path) { emit first_frame_written(path); };
        events.picture = [this](const QImage &picture) { emit this->picture(picture); };
        CapturePipeline pipeline(settings_, *state_, std::move(events));
        report = pipeline.run();
    }
    if (!report.status)
        qCInfo(lcVideo, "%s: %s", qPrintable(report.path), qPrintable(report.status.reason()));
    state_->finish();
    emit ended(report);
}

bool CaptureJob::wait(std::chrono::milliseconds bound)
{
    if (!thread_.joinable())
        return true;
    if (!state_->wait_done_for(bound))
        return false;
    thread_.join();
    return true;
}

void CaptureJob::abandon()
{
    if (thread_.joinable())
        thread_.detach();
}

} // namespace capture
