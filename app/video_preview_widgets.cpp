/*
 * Shows the live capture picture in a label created as a child of the capture control and sized to
 * it. Showing the preview raises the frame label and then the control above everything else.
 */
#include "app/video_preview_widgets.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

VideoPreviewWidgets::VideoPreviewWidgets(QWidget *control, QLabel *frame)
    : control_(control), frame_(frame), picture_(new QLabel(control))
{
    picture_->setObjectName(QStringLiteral("videoPicture"));
    picture_->setGeometry(0, 0, control->width(), control->height());
    picture_->setAlignment(Qt::AlignCenter);
}

void VideoPreviewWidgets::show_preview()
{
    // Over the banner and whatever panel or page lies there.
    frame_->show();
    frame_->raise();
    control_->show();
    control_->raise();
}

void VideoPreviewWidgets::hide_preview()
{
    control_->hide();
    frame_->hide();
}

void VideoPreviewWidgets::set_picture(const QImage &picture)
{
    // A null image empties the label instead of setting a blank pixmap.
    if (picture.isNull())
        picture_->clear();
    else
        picture_->setPixmap(QPixmap::fromImage(picture));
}
