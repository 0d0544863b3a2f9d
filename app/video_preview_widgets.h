#pragma once

#include "capture/video/video_preview.h"

class QLabel;
class QWidget;

// The capture area of the main window: the capture control with the live
// picture inside it and the frame label behind it.
class VideoPreviewWidgets : public capture::VideoPreview
{
public:
    VideoPreviewWidgets(QWidget *control, QLabel *frame);

    void show_preview() override;
    void hide_preview() override;
    void set_picture(const QImage &picture) override;

    QLabel *picture_label() const { return picture_; }

private:
    QWidget *control_;
    QLabel *frame_;
    QLabel *picture_;
};
