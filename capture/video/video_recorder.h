#pragma once

#include "capture/video/capture_job.h"
#include "capture/video/video_source.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace capture {

class VideoPreview;

// The capture control of the main window: captures from the video source
// into an AVI file on a thread of its own and shows the live picture in the
// preview. Lives on the window's thread; nothing it does there waits on the
// camera. Stopping is asynchronous: the capture thread writes the trailer and
// the evidence-list line after stop_capture() has returned.
class VideoRecorder : public QObject
{
    Q_OBJECT
public:
    explicit VideoRecorder(VideoPreview *preview, QObject *parent = nullptr);
    // Stops a running capture and waits (bounded) until its file is complete.
    ~VideoRecorder() override;

    // SCRIVEL_VIDEO_FORMAT / SCRIVEL_VIDEO_DEVICE unless set here.
    void set_source(const VideoSource &source) { source_ = source; }

    // Ends a running capture and starts capturing into `path` with the
    // source's own frame size and rate. True when the capture was started;
    // false for an input format FFmpeg does not know. Whether the device
    // opens and the file can be written is found out on the capture thread
    // and reported through status_changed().
    bool start_capture(const QString &path);
    // Tells the running capture to end; true when one was running.
    bool stop_capture();
    bool capturing() const { return !current_.isNull(); }

    // Waits until every capture has ended and written its file; for tests
    // and program exit. True when they did within the bound.
    bool wait_for_idle(int bound_ms);

signals:
    // A text for the status line.
    void status_changed(const QString &text);
    void capture_started(const QString &path);
    void first_frame_written(const QString &path);
    void capture_ended(const capture::CaptureReport &report);

private:
    void on_picture(CaptureJob *job, const QImage &picture);
    void on_ended(CaptureJob *job, const CaptureReport &report);

    VideoPreview *preview_;
    VideoSource source_;
    QPointer<CaptureJob> current_;
    QList<CaptureJob *> running_; // ended jobs are deleted as they report
};

} // namespace capture
