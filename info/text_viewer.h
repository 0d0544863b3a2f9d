#pragma once

#include <QRect>
#include <QString>

namespace info {

// The text viewer panel of the main window as the help entries see it: a
// text area with the buttons "打  印" and "关  闭". The main window implements
// it over its widgets; tests use one in memory.
class TextViewer
{
public:
    virtual ~TextViewer() = default;
    virtual void place_viewer(const QRect &area) = 0;
    virtual void set_viewer_text(const QString &text) = 0;
    // The text area and both buttons become visible.
    virtual void show_viewer() = 0;
};

} // namespace info
