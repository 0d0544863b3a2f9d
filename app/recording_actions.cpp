// The recording panel's menu items and buttons, forwarded to the recording
// handlers; the question before quitting drops an unsaved recording; and the
// rescue of a recording left unsaved by the last run.
#include "app/main_window.h"

#include "app/recording_panel_view.h"
#include "capture/audio/audio_messages.h"
#include "capture/audio/recording_handlers.h"
#include "capture/audio/recovery_file.h"
#include "platform_ui/dialogs.h"

void MainWindow::on_open_recording()
{
    recording_->open_panel();
}
void MainWindow::on_close_recording()
{
    recording_->close_panel();
}
void MainWindow::on_record()
{
    recording_->record();
}
void MainWindow::on_pause_recording()
{
    recording_->pause();
}
void MainWindow::on_resume_recording()
{
    recording_->resume();
}
void MainWindow::on_stop_and_save_recording()
{
    recording_->stop_and_save();
}
void MainWindow::on_play()
{
    recording_->play();
}
void MainWindow::on_stop_playback()
{
    recording_->stop_playback();
}

bool MainWindow::recording_allows_quit()
{
    return recording_->may_discard_recording();
}

void recover_unsaved_recordings_at_start()
{
    const capture::RecoveryResult r = capture::recover_unsaved_recordings();
    QStringList parts;
    if (!r.recovered.isEmpty())
        parts << capture::audio_messages::recovered(r.recovered);
    if (!r.damaged.isEmpty())
        parts << capture::audio_messages::damaged(r.damaged);
    if (!r.failures.isEmpty())
        parts << r.failures.join(u'\n');
    if (!parts.isEmpty())
        dialogs::show_message(parts.join(QStringLiteral("\n\n")), capture::audio_messages::title_notice);
}
