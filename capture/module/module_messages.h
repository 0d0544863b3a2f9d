#pragma once

#include <QString>

// What the window says when the capture module cannot be opened (a broken
// installation): recording and video capture cannot start.
namespace capture::module_messages {

inline const QString title_error = QStringLiteral("错误：");
inline QString cannot_load(const QString &reason)
{
    return QStringLiteral("录音录像模块无法加载，不能录音或录像：\n") + reason;
}

} // namespace capture::module_messages
