// The two "视频录像" commands of the main window.
#include "app/main_window.h"

#include "ui_main_window.h"

#include "app/video_preview_widgets.h"
#include "capture/video/video_commands.h"
#include "capture/video/video_recorder.h"

void MainWindow::setup_video()
{
    video_preview_ = std::make_unique<VideoPreviewWidgets>(ui_->videoPreview, ui_->videoFrameLabel);
    video_recorder_ = std::make_unique<capture::VideoRecorder>(video_preview_.get());
    connect(video_recorder_.get(), &capture::VideoRecorder::status_changed, this,
            [this](const QString &text) { values_.status_text = text; });
}

void MainWindow::on_start_video()
{
    capture::start_video(*video_preview_, *video_recorder_);
}

void MainWindow::on_stop_video()
{
    capture::stop_video(*video_preview_, *video_recorder_);
}
