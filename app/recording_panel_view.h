/*
 * Declares the main window's implementation of capture::RecordingPanel. Each override acts on
 * widgets of the generated form, and the form and the window's WindowValues are held by reference,
 * so both must outlive the view.
 */
#pragma once

#include "capture/audio/recording_panel.h"

namespace Ui {
class MainWindow;
}
struct WindowValues;

// The recording panel of the main window over its widgets, for the
// recording handlers.
class RecordingPanelView : public capture::RecordingPanel
{
public:
    RecordingPanelView(Ui::MainWindow &form, WindowValues &values);

    void set_panel_visible(bool visible) override;
    void set_button_enabled(capture::RecordingButton button, bool enabled) override;
    void set_button_visible(capture::RecordingButton button, bool visible) override;
    void set_elapsed_text(const QString &text) override;
    int slider_position() const override;
    void set_slider_position(int position) override;
    void set_status_text(const QString &text) override;
    void set_recording_path(const QString &path) override;

private:
    // The form's push button that stands for the given RecordingButton value.
    class QAbstractButton *button(capture::RecordingButton button) const;

    Ui::MainWindow &form_;
    WindowValues &values_;
};
