/*
 * Runs each capture as a CaptureJob on its own thread and relays its signals on the window's
 * thread. start_capture checks the input format, asks the current job to stop, and starts a new
 * job handed the last job's state. Several jobs can be alive in running_ while earlier ones finish
 * their files, but only current_ feeds the preview. Each job leaves through on_ended, which turns
 * its report into a status-line text.
 */
#include "capture/video/video_recorder.h"

#include "capture/video/video_log.h"
#include "capture/video/video_messages.h"
#include "capture/video/video_preview.h"

#include <QImage>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

namespace capture {

namespace {
bool known_input_format(const QString &name)
{
    // Device formats such as video4linux2 can only be looked up after the devices are registered.
    avdevice_register_all();
    return av_find_input_format(name.toUtf8().constData()) != nullptr;
}
} // namespace

VideoRecorder::VideoRecorder(VideoPreview *preview, QObject *parent)
    : QObject(parent), preview_(preview), source_(video_source_from_environment())
{}

VideoRecorder::~VideoRecorder()
{
    stop_capture();
    // The capture thread still has the trailer and the evidence list to
    // write; a device that never answers is let go rather than hang the exit.
    for (CaptureJob *job : std::as_const(running_)) {
        // Cut first, so a late ended signal cannot reach on_ended while the recorder is being
        // destroyed. Each job gets its own 30 s, so two stuck jobs can hold the exit for a minute.
        disconnect(job, nullptr, this, nullptr);
        if (job->wait(std::chrono::seconds(30))) {
            delete job;
        } else {
            qCInfo(lcVideo, "capture into %s did not end; left behind", qPrintable(job->path()));
            job->abandon();
        }
    }
}

bool VideoRecorder::start_capture(const QString &path)
{
    // An empty path is handled like an unknown format: the preview is emptied and the no-device
    // text is shown.
    if (path.isEmpty() || !known_input_format(source_.format)) {
        qCInfo(lcVideo, "cannot start: unknown input format %s", qPrintable(source_.format));
        if (preview_)
            preview_->set_picture(QImage());
        emit status_changed(video_messages::no_device(source_.device));
        return false;
    }
    std::shared_ptr<CaptureState> previous;
    // Read before stop_capture clears current_; the last job in running_ may still be writing its
    // file.
    if (!running_.isEmpty())
        previous = running_.last()->state();
    stop_capture();

    CaptureSettings settings;
    settings.source = source_;
    settings.path = path;
    auto *job = new CaptureJob(settings, previous);
    connect(job, &CaptureJob::picture, this, [this, job](const QImage &p) { on_picture(job, p); });
    connect(job, &CaptureJob::started, this, [this](const QString &p) {
        emit status_changed(video_messages::recording(p));
        emit capture_started(p);
    });
    connect(job, &CaptureJob::first_frame_written, this, &VideoRecorder::first_frame_written);
    connect(job, &CaptureJob::ended, this, [this, job](const CaptureReport &r) { on_ended(job, r); });
    running_.append(job);
    current_ = job;
    // The device and the file are only tried on the job's thread, so true here means started, not
    // recording.
    job->start();
    return true;
}

bool VideoRecorder::stop_capture()
{
    if (!current_)
        return false;
    // current_ is cleared at once, so capturing() is false while the job still writes its trailer;
    // the job stays in running_ until on_ended.
    current_->request_stop();
    current_ = nullptr;
    if (preview_)
        preview_->set_picture(QImage());
    return true;
}

bool VideoRecorder::wait_for_idle(int bound_ms)
{
    // One shared deadline: each wait gets what is left, clamped at zero. With a 1000 ms bound and
    // a first job taking 700 ms, the next gets about 300 ms.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    for (CaptureJob *job : std::as_const(running_)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (!job->wait(std::max(left, std::chrono::milliseconds(0))))
            return false;
    }
    return true;
}

void VideoRecorder::on_picture(CaptureJob *job, const QImage &picture)
{
    // Acknowledged for every job, but only the current one's picture reaches the preview, so a
    // stopping job's late frames cannot refill the emptied preview.
    job->picture_shown();
    if (job == current_ && preview_)
        preview_->set_picture(picture);
}

void VideoRecorder::on_ended(CaptureJob *job, const CaptureReport &report)
{
    const bool was_current = job == current_;
    if (was_current) {
        current_ = nullptr;
        if (preview_)
            preview_->set_picture(QImage());
    }
    // The disk-full case picks the alternative text for both Interrupted and CannotWrite.
    const bool disk_full = report.status.failed_with(ErrorKind::DiskFull);
    switch (report.outcome) {
    case CaptureOutcome::Finished:
        emit status_changed(report.listed ? video_messages::saved(report.path)
                                          : video_messages::not_listed(report.path));
        break;
    case CaptureOutcome::Interrupted: {
        QString text =
            disk_full ? video_messages::interrupted_disk_full(report.path) : video_messages::interrupted(report.path);
        if (!report.listed)
            text += video_messages::and_not_listed();
        emit status_changed(text);
        break;
    }
    case CaptureOutcome::NoDevice: emit status_changed(video_messages::no_device(source_.device)); break;
    case CaptureOutcome::CannotWrite:
        emit status_changed(disk_full ? video_messages::cannot_write_disk_full(report.path)
                                      : video_messages::cannot_write(report.path));
        break;
    // Cancelled shows no text, but the job is still removed, deleted and reported below like the
    // others.
    case CaptureOutcome::Cancelled: break;
    }
    running_.removeOne(job);
    // deleteLater, because this runs from the job's own signal.
    job->deleteLater();
    emit capture_ended(report);
}

} // namespace capture
