#pragma once

class QImage;

namespace capture {

// The capture area of the main window (the capture control and the frame
// behind it) as the video commands see it; the window implements it over
// its widgets, tests over memory.
class VideoPreview
{
public:
    virtual ~VideoPreview() = default;
    virtual void show_preview() = 0;
    virtual void hide_preview() = 0;
    // The live picture, already scaled to the control; a null image empties it.
    virtual void set_picture(const QImage &picture) = 0;
};

} // namespace capture
