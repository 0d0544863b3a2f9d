#include "capture/audio/recording_handlers.h"

#include "capture/audio/audio_log.h"
#include "capture/audio/audio_messages.h"
#include "capture/audio/recording_panel.h"
#include "platform/evidence_manifest.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"

namespace capture {

namespace m = audio_messages;
using B = RecordingButton;

bool looks_like_wav_path(const QString &path)
{
    return path.contains(QLatin1StringView("wav"), Qt::CaseSensitive);
}

RecordingHandlers::RecordingHandlers(RecordingPanel &panel, QObject *parent) : QObject(parent), panel_(panel)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &RecordingHandlers::tick);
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
    recorder_.set_format(1, 8000, 16);
    // A recording that cannot start says so and leaves the panel as it was,
    // rather than running the clock over nothing.
    if (!recorder_.start()) {
        dialogs::show_message(m::start_failed(recorder_.last_error()), m::title_error);
        return;
    }
    panel_.set_button_enabled(B::Record, false);
    panel_.set_button_enabled(B::Pause, true);
    panel_.set_button_enabled(B::Resume, true);
    panel_.set_button_enabled(B::StopAndSave, true);
    panel_.set_status_text(m::started);
    clock_.reset();
    panel_.set_elapsed_text(clock_.text());
    timer_.start();
}

void RecordingHandlers::tick()
{
    clock_.tick();
    panel_.set_elapsed_text(clock_.text());
    panel_.set_slider_position(std::min(panel_.slider_position() + 1, slider_maximum));
}

void RecordingHandlers::pause()
{
    panel_.set_button_visible(B::Pause, false);
    panel_.set_button_visible(B::Resume, true);
    recorder_.pause();
    panel_.set_status_text(m::paused);
    timer_.stop();
}

void RecordingHandlers::resume()
{
    panel_.set_button_visible(B::Pause, true);
    panel_.set_button_visible(B::Resume, false);
    recorder_.resume();
    timer_.start();
    panel_.set_status_text(m::resumed);
}

void RecordingHandlers::stop_and_save()
{
    panel_.set_button_enabled(B::Pause, false);
    panel_.set_button_enabled(B::Resume, false);
    panel_.set_button_enabled(B::Record, true);
    recorder_.stop();
    timer_.stop();
    panel_.set_status_text(m::stopped);

    if (last_save_choice_.isEmpty())
        last_save_choice_ = paths::bl_dir() + u'/';
    const QString path = dialogs::choose_save_file(m::save_filter, m::save_suffix, last_save_choice_);
    if (path.isEmpty()) {
        dialogs::show_message(m::no_file_name, m::no_file_name_title);
        return;
    }
    if (!recorder_.save(path, true)) {
        // The recording stays in memory and in its recovery file; 停止保存
        // stays enabled so the user can choose another place.
        dialogs::show_message(m::save_failed(path), m::title_error);
        return;
    }
    panel_.set_button_enabled(B::StopAndSave, false);
    const Status listed = evidence::record_file(path);
    if (!listed)
        qCInfo(lcAudio) << "evidence list not written:" << listed.reason();
    panel_.set_status_text(listed ? m::saved : m::saved_but_not_listed(evidence::manifest_path()));
}

void RecordingHandlers::play()
{
    const QString path = dialogs::choose_folder_or_file();
    panel_.set_recording_path(path);
    if (path.isEmpty() || !looks_like_wav_path(path)) {
        dialogs::show_message(m::bad_audio_file, m::bad_audio_file_title);
        return;
    }
    panel_.set_status_text(m::playing);
    player_.play(path, false);
}

void RecordingHandlers::stop_playback()
{
    player_.stop_all();
}

} // namespace capture
