// The recording panel's menu items and buttons, forwarded to the recording
// handlers; the question before quitting drops an unsaved recording; and the
// rescue of a recording left unsaved by the last run.
#include "app/main_window.h"

#include "app/capture_access.h"
#include "app/recording_panel_view.h"
#include "capture/audio/audio_messages.h"
#include "capture/audio/recovery_file.h"
#include "capture/module/capture_module.h"
#include "capture/module/module_messages.h"
#include "platform_ui/dialogs.h"

// Qt Multimedia is loaded with the first command of the panel.
void MainWindow::run_recording(capture::RecordingCommand command)
{
    QString why;
    const capture::CaptureModule *module = capture_module(&why);
    if (!module) {
        dialogs::show_message(capture::module_messages::cannot_load(why), capture::module_messages::title_error);
        return;
    }
    if (!recording_)
        recording_.reset(module->make_recording_handlers(*recording_panel_));
    module->run_recording_command(*recording_, command);
}

void MainWindow::on_open_recording()
{
    run_recording(capture::RecordingCommand::OpenPanel);
}
void MainWindow::on_close_recording()
{
    run_recording(capture::RecordingCommand::ClosePanel);
}
void MainWindow::on_record()
{
    run_recording(capture::RecordingCommand::Record);
}
void MainWindow::on_pause_recording()
{
    run_recording(capture::RecordingCommand::Pause);
}
void MainWindow::on_resume_recording()
{
    run_recording(capture::RecordingCommand::Resume);
}
void MainWindow::on_stop_and_save_recording()
{
    run_recording(capture::RecordingCommand::StopAndSave);
}
void MainWindow::on_play()
{
    run_recording(capture::RecordingCommand::Play);
}
void MainWindow::on_stop_playback()
{
    run_recording(capture::RecordingCommand::StopPlayback);
}

bool MainWindow::recording_allows_quit()
{
    // Handlers never made: nothing was recorded, and Qt Multimedia stays unloaded.
    return !recording_ || capture_module()->may_discard_recording(*recording_);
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
