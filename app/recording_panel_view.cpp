#include "app/recording_panel_view.h"

#include "ui_main_window.h"

#include "app/window_values.h"

using capture::RecordingButton;

RecordingPanelView::RecordingPanelView(Ui::MainWindow &form, WindowValues &values) : form_(form), values_(values) {}

QAbstractButton *RecordingPanelView::button(RecordingButton button) const
{
    switch (button) {
    case RecordingButton::Record: return form_.recordButton;
    case RecordingButton::Pause: return form_.pauseRecordingButton;
    case RecordingButton::Resume: return form_.resumeRecordingButton;
    case RecordingButton::StopAndSave: return form_.stopAndSaveButton;
    case RecordingButton::Play: return form_.playButton;
    case RecordingButton::StopPlayback: return form_.stopPlaybackButton;
    }
    return nullptr;
}

void RecordingPanelView::set_panel_visible(bool visible)
{
    form_.recordingPanel->setVisible(visible);
}

void RecordingPanelView::set_button_enabled(RecordingButton b, bool enabled)
{
    button(b)->setEnabled(enabled);
}

void RecordingPanelView::set_button_visible(RecordingButton b, bool visible)
{
    button(b)->setVisible(visible);
}

void RecordingPanelView::set_elapsed_text(const QString &text)
{
    form_.elapsedLabel->setText(text);
}

int RecordingPanelView::slider_position() const
{
    return form_.recordingSlider->value();
}

void RecordingPanelView::set_slider_position(int position)
{
    form_.recordingSlider->setValue(position);
}

void RecordingPanelView::set_status_text(const QString &text)
{
    values_.status_text = text;
}

void RecordingPanelView::set_recording_path(const QString &path)
{
    values_.recording_path = path;
}
