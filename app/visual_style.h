#pragma once

#include <QColor>
#include <QString>

// The program-wide look chosen by [fengge] fengge: "1", "2" or "3" tint every
// window with that scheme's frame and accent colour, "4" returns to the plain
// look, any other value leaves the look as it is.
namespace visual_style {

// Frame and accent colour of scheme 1..3.
QColor scheme_colour(int scheme);

// Returns true when the value named a scheme or the plain look.
bool apply(const QString &value);

} // namespace visual_style
