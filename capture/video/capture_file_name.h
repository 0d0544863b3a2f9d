#pragma once

#include <QDateTime>
#include <QString>

namespace capture {

// The start of a capture as text, numbers without leading zeros:
// "2012年3月5日14时5分30秒", "2012年3月5日14时5分", "2012年3月5日14时", and
// the date alone at midnight.
QString capture_time_text(const QDateTime &start);

// BL/<capture_time_text>.avi
QString capture_file_path(const QDateTime &start);

} // namespace capture
