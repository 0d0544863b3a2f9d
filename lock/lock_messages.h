#pragma once

#include <QString>

// Messages of the start-up lock as the user sees them, blanks included. The
// windows' captions are in their form designs (resources/forms).
namespace lock::messages {

// Dialog titles.
inline const QString title_notice_spaced = QStringLiteral("提 示：");
inline const QString title_please_note_spaced = QStringLiteral("请 注 意：");
inline const QString title_please_check_spaced = QStringLiteral("请 检 查：");
inline const QString title_error = QStringLiteral("错误：");

inline const QString wrong_password = QStringLiteral("密码输入错误！ 重新输入...");

inline const QString already_locked = QStringLiteral(" 软件以经加过密码了！");
inline const QString not_accepted = QStringLiteral(" 没有输入密码 或 2遍密码输入不相符！");
inline const QString locked = QStringLiteral(" 加密成功！ 软件下次打开时必需输入密码。");
inline const QString unlocked = QStringLiteral("软件解密成功，下次运行软件无需密码！");

// A store that could not be written must not be reported as done.
inline QString lock_not_stored(const QString &path)
{
    return QStringLiteral(" 密码没有保存，软件没有加密！\r\n无法写入 %1").arg(path);
}
inline QString unlock_not_stored(const QString &path)
{
    return QStringLiteral(" 解密没有保存，下次运行软件仍需密码！\r\n无法写入 %1").arg(path);
}

} // namespace lock::messages
