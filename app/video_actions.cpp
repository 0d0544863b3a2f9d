// The two "视频录像" commands of the main window; and the captures the last
// run left unfinished.
#include "app/main_window.h"

#include "ui_main_window.h"

#include "app/video_preview_widgets.h"
#include "capture/video/capture_marker.h"
#include "capture/video/video_commands.h"
#include "capture/video/video_messages.h"
#include "capture/video/video_recorder.h"
#include "platform_ui/dialogs.h"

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

void recover_cut_captures_at_start()
{
    const capture::CutCaptures cut = capture::recover_cut_captures();
    if (cut.empty())
        return;
    dialogs::show_message(capture::video_messages::cut_captures(cut.listed, cut.copies, cut.failures),
                          capture::video_messages::title_notice);
}
