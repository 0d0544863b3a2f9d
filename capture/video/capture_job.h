#pragma once

#include "capture/video/video_source.h"
#include "platform/result.h"

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace capture {

struct CaptureSettings
{
    VideoSource source;
    QString path;                 // the AVI wanted; a numbered name when taken
    QSize preview_size{165, 100}; // the live picture handed to the window
    int quality = 3;              // MJPEG quantiser, 2 (best) .. 31
};

enum class CaptureOutcome {
    Finished,    // stopped by request, trailer written
    Cancelled,   // stopped before the file was opened: nothing written
    NoDevice,    // the source could not be opened: nothing written
    CannotWrite, // the file could not be created: nothing written
    Interrupted, // the source or the disk failed while capturing; the file holds what came before
};

struct CaptureReport
{
    QString path; // the file written (numbered when the wanted name was taken)
    CaptureOutcome outcome = CaptureOutcome::Cancelled;
    qint64 frames_read = 0;            // pictures the source delivered
    qint64 frames_written = 0;         // of them, in the file
    bool listed = false;               // its line is in the evidence list
    Status status = Status::success(); // why it did not start or was cut; DiskFull for a full disk
};

// What one capture shares between the thread that runs it and the rest of
// the program.
struct CaptureState
{
    std::atomic<bool> stop{false};
    std::atomic<bool> picture_pending{false};

    void request_stop();
    void finish();
    void wait_done();
    bool wait_done_for(std::chrono::milliseconds bound);
    // Sleeps at most `span`, less when a stop is requested.
    void nap(std::chrono::microseconds span);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
};

// One capture from the source into one new file, on a thread of its own. The
// camera is read, the file written and the evidence list appended there, so
// the window's thread never waits on any of them. A capture started while an
// earlier one is still ending waits (on its own thread) until that one has
// released the device and its file.
class CaptureJob : public QObject
{
    Q_OBJECT
public:
    CaptureJob(CaptureSettings settings, std::shared_ptr<CaptureState> previous, QObject *parent = nullptr);
    ~CaptureJob() override; // only after ended(), or after wait() said true

    void start();
    void request_stop() { state_->request_stop(); }
    // True when the thread has ended within the bound.
    bool wait(std::chrono::milliseconds bound);
    // Lets the thread go without waiting for it; the job must then never be
    // deleted (used at program exit only, for a device that does not answer).
    void abandon();

    // The name asked for; the file may carry a number (CaptureReport::path).
    const QString &path() const { return settings_.path; }
    std::shared_ptr<CaptureState> state() const { return state_; }
    // The window has shown the last picture; the next may be sent.
    void picture_shown() { state_->picture_pending = false; }

signals:
    void started(const QString &path);             // source open, file created
    void first_frame_written(const QString &path); // on disk
    void picture(const QImage &picture);
    void ended(const capture::CaptureReport &report);

private:
    void run();

    CaptureSettings settings_;
    std::shared_ptr<CaptureState> state_;
    std::shared_ptr<CaptureState> previous_;
    std::thread thread_;
};

} // namespace capture

Q_DECLARE_METATYPE(capture::CaptureReport)
