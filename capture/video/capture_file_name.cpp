/*
 * Turns a capture's start time into the Chinese date-time text used as its file name, and places
 * that name with .avi in the BL folder.
 */
#include "capture/video/capture_file_name.h"

#include "platform/paths.h"

namespace capture {

QString capture_time_text(const QDateTime &start)
{
    const QDate d = start.date();
    const QTime t = start.time();
    QString text = QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
    // Coarser units stay once a finer one is nonzero: 0:05:00 gives 0时5分, and 14:00:30 gives
    // 14时0分30秒.
    if (t.second() != 0)
        text += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
    else if (t.minute() != 0)
        text += QStringLiteral("%1时%2分").arg(t.hour()).arg(t.minute());
    else if (t.hour() != 0)
        text += QStringLiteral("%1时").arg(t.hour());
    return text;
}

QString capture_file_path(const QDateTime &start)
{
    return paths::in_bl(capture_time_text(start) + QStringLiteral(".avi"));
}

} // namespace capture
