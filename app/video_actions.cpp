// The two "视频录像" commands of the main window; and the captures the last
// run left unfinished.
#include "app/main_window.h"

#include "ui_main_window.h"

#include "app/capture_access.h"
#include "app/video_preview_widgets.h"
#include "capture/module/capture_module.h"
#include "capture/module/module_messages.h"
#include "capture/video/capture_marker.h"
#include "capture/video/video_messages.h"
#include "platform_ui/dialogs.h"

void MainWindow::setup_video()
{
    video_preview_ = std::make_unique<VideoPreviewWidgets>(ui_->videoPreview, ui_->videoFrameLabel);
}

// FFmpeg is loaded with the first capture.
QObject *MainWindow::video_recorder_object()
{
    if (video_recorder_)
        return video_recorder_.get();
    QString why;
    const capture::CaptureModule *module = capture_module(&why);
    if (!module) {
        dialogs::show_message(capture::module_messages::cannot_load(why), capture::module_messages::title_error);
        return nullptr;
    }
    video_recorder_.reset(
        module->make_video_recorder(video_preview_.get(), [this](const QString &text) { values_.status_text = text; }));
    return video_recorder_.get();
}

capture::VideoRecorder &MainWindow::video_recorder()
{
    QObject *made = video_recorder_object();
    Q_ASSERT(made); // the linked capture parts of tests are always there
    return capture_module()->video_recorder(*made);
}

void MainWindow::on_start_video()
{
    if (QObject *recorder = video_recorder_object())
        capture_module()->start_video(*video_preview_, *recorder);
}

void MainWindow::on_stop_video()
{
    if (!video_recorder_) {
        video_preview_->hide_preview(); // nothing was captured
        return;
    }
    capture_module()->stop_video(*video_preview_, *video_recorder_);
}

void recover_cut_captures_at_start()
{
    // FFmpeg only for a capture that was cut short.
    const capture::CutCaptures cut = capture::recover_cut_captures([](const QString &path) -> Result<QString> {
        QString why;
        const capture::CaptureModule *module = capture_module(&why);
        if (!module)
            return Failure(why);
        return module->remux_copy(path);
    });
    if (cut.empty())
        return;
    dialogs::show_message(capture::video_messages::cut_captures(cut.listed, cut.copies, cut.failures),
                          capture::video_messages::title_notice);
}
