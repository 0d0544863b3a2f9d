/*
 * Carries out the recording panel's actions by driving the AudioRecorder and SoundPlayer it owns,
 * and writes buttons, status, clock and slider through RecordingPanel. A one-second QTimer
 * advances the ElapsedClock and the slider while recording. cut_at_ marks an interruption: once
 * note_interruption sets it, pause and resume do nothing until the next successful record clears
 * it. Both the recorder's interrupted signal and stop_and_save reach note_interruption, which acts
 * only once per recording.
 */
#include "capture/audio/recording_handlers.h"

#include "capture/audio/audio_log.h"
#include "capture/audio/audio_messages.h"
#include "capture/audio/recording_panel.h"
#include "platform/evidence_manifest.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"

#include <QTime>

namespace capture {

namespace m = audio_messages;
using B = RecordingButton;

bool looks_like_wav_path(const QString &path)
{
    return path.contains(QLatin1StringView("wav"), Qt::CaseSensitive);
}

RecordingHandlers::RecordingHandlers(RecordingPanel &panel, QObject *parent) : QObject(parent), panel_(panel)
{
    // The clock advances by timer ticks, not from captured frames, so it shows wall time spent
    // recording.
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &RecordingHandlers::tick);
    connect(&recorder_, &AudioRecorder::interrupted, this, &RecordingHandlers::interrupted);
    // The recovery message is shown only while the clock runs and no interruption is noted, so it
    // never overwrites the paused or interrupted status.
    connect(&recorder_, &AudioRecorder::recovery_failed, this, [this] {
        if (cut_at_.isEmpty() && timer_.isActive())
            panel_.set_status_text(m::recovery_stopped);
    });
}

bool RecordingHandlers::may_discard_recording()
{
    if (!recorder_.has_unsaved())
        return true;
    if (!dialogs::ask_yes_no_default_no(m::discard_question, m::title_notice))
        return false;
    // The timer stops before the recording is thrown away, so the clock does not keep running over
    // nothing.
    timer_.stop();
    recorder_.discard();
    return true;
}

void RecordingHandlers::open_panel()
{
    panel_.set_panel_visible(true);
}

void RecordingHandlers::close_panel()
{
    panel_.set_panel_visible(false);
}

void RecordingHandlers::record()
{
    if (!may_discard_recording())
        return;
    // The format is set again before every start.
    recorder_.set_format(1, 8000, 16);
    // A recording that cannot start says so and leaves the panel as it was,
    // rather than running the clock over nothing.
    if (const Status started = recorder_.start(); !started) {
        dialogs::show_message(m::start_failed(started.reason()), m::title_error);
        return;
    }
    // The interruption mark is cleared only after a successful start; a failed start keeps the
    // previous state.
    cut_at_.clear();
    panel_.set_button_enabled(B::Record, false);
    panel_.set_button_enabled(B::Pause, true);
    panel_.set_button_enabled(B::Resume, true);
    panel_.set_button_enabled(B::StopAndSave, true);
    panel_.set_status_text(recorder_.recovery_problem().isEmpty() ? m::started : m::started_without_recovery);
    clock_.reset();
    panel_.set_elapsed_text(clock_.text());
    timer_.start();
}

void RecordingHandlers::interrupted()
{
    note_interruption(true);
}

void RecordingHandlers::note_interruption(bool tell)
{
    // A non-empty cut_at_ means this interruption was already handled, for example by the signal
    // before stop_and_save called again.
    if (!cut_at_.isEmpty())
        return;
    timer_.stop();
    // The recorded length comes from captured frames, not from the ticking clock; max(1, ...)
    // avoids division by zero. At 8000 Hz, 29,800,000 frames give 3725 s, set as 1:2:5.
    const qint64 seconds = recorder_.captured_frames() / std::max(1, recorder_.format().sample_rate);
    clock_.set(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    // cut_at_ holds the recorded length, which can differ from the clock value shown before the
    // interruption.
    cut_at_ = clock_.text();
    panel_.set_elapsed_text(cut_at_);
    panel_.set_button_enabled(B::Pause, false);
    panel_.set_button_enabled(B::Resume, false);
    panel_.set_button_enabled(B::Record, true);
    panel_.set_button_enabled(B::StopAndSave, true);
    // The time of day the interruption was noticed, shown alongside the recorded length.
    const QString when = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
    panel_.set_status_text(m::interrupted_status(cut_at_, when));
    if (tell)
        dialogs::show_message(m::interrupted(cut_at_, when), m::title_error);
}

void RecordingHandlers::tick()
{
    clock_.tick();
    panel_.set_elapsed_text(clock_.text());
    // The slider moves one step per second and stops at slider_maximum.
    panel_.set_slider_position(std::min(panel_.slider_position() + 1, slider_maximum));
}

void RecordingHandlers::pause()
{
    if (!cut_at_.isEmpty()) // the input is gone: nothing to pause
        return;
    panel_.set_button_visible(B::Pause, false);
    panel_.set_button_visible(B::Resume, true);
    recorder_.pause();
    panel_.set_status_text(m::paused);
    timer_.stop();
}

void RecordingHandlers::resume()
{
    if (!cut_at_.isEmpty()) // nor to resume: the clock stays where it stopped
        return;
    panel_.set_button_visible(B::Pause, true);
    panel_.set_button_visible(B::Resume, false);
    recorder_.resume();
    timer_.start();
    panel_.set_status_text(m::resumed);
}

void RecordingHandlers::stop_and_save()
{
    // Pause and resume are disabled and record enabled before stopping, so no further control acts
    // on the stopping capture.
    panel_.set_button_enabled(B::Pause, false);
    panel_.set_button_enabled(B::Resume, false);
    panel_.set_button_enabled(B::Record, true);
    recorder_.stop();
    timer_.stop();
    // An interruption the window has not heard of yet: said now, and the
    // file is marked as cut.
    if (recorder_.was_interrupted())
        note_interruption(true);
    panel_.set_status_text(m::stopped);

    // The first save dialog opens in the BL folder; the trailing slash makes it a folder rather
    // than a file name.
    if (last_save_choice_.isEmpty())
        last_save_choice_ = paths::bl_dir() + u'/';
    const QString path = dialogs::choose_save_file(m::save_filter, m::save_suffix, last_save_choice_);
    // A cancelled dialog only shows a message; the recording stays and 停止保存 stays enabled for
    // another try.
    if (path.isEmpty()) {
        dialogs::show_message(m::no_file_name, m::no_file_name_title);
        return;
    }
    if (const Status saved = recorder_.save(path, true); !saved) {
        // The recording stays in memory and in its recovery file; 停止保存
        // stays enabled so the user can choose another place.
        dialogs::show_message(m::save_failed(path), m::title_error);
        return;
    }
    // 停止保存 is disabled only after a successful save.
    panel_.set_button_enabled(B::StopAndSave, false);
    // A failure to list the file in the evidence list is logged and shown in the status, but the
    // save still counts.
    const Status listed = evidence::record_file(path);
    if (!listed)
        qCInfo(lcAudio) << "evidence list not written:" << listed.reason();
    // Four status texts: cut or not, and listed or not; the unlisted ones name the manifest path.
    if (!cut_at_.isEmpty())
        panel_.set_status_text(listed ? m::saved_cut(cut_at_)
                                      : m::saved_cut_not_listed(cut_at_, evidence::manifest_path()));
    else
        panel_.set_status_text(listed ? m::saved : m::saved_but_not_listed(evidence::manifest_path()));
}

void RecordingHandlers::play()
{
    const QString path = dialogs::choose_folder_or_file();
    // The chosen path is shown on the panel even when it is then rejected.
    panel_.set_recording_path(path);
    if (path.isEmpty() || !looks_like_wav_path(path)) {
        dialogs::show_message(m::bad_audio_file, m::bad_audio_file_title);
        return;
    }
    panel_.set_status_text(m::playing);
    // false means the sound plays once, not in a loop.
    player_.play(path, false);
}

void RecordingHandlers::stop_playback()
{
    player_.stop_all();
}

} // namespace capture
