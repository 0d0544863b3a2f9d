#pragma once

#include <QString>

// Texts of the reference and information windows as the user sees them.
// The contact values are set when the program is built (info/CMakeLists.txt).
namespace info::texts {

inline const QString rules_title = QString(33, u' ') + QStringLiteral("《公 安 法 制》");
inline const QString acknowledge = QStringLiteral("知 道");
inline const QString acknowledge_hint = QStringLiteral("以上规则我以熟读.");

inline const QString about_title = QStringLiteral("作者信息：");

inline QString about_text()
{
    const QString end = QStringLiteral("\r\n\r\n");
    return QStringLiteral(SCRIVEL_CONTACT_ORGANISATION) + end
        + QStringLiteral("作者：") + QStringLiteral(SCRIVEL_CONTACT_AUTHOR) + end
        + QStringLiteral("联系方式：") + QStringLiteral(SCRIVEL_CONTACT_PHONE) + end
        + QStringLiteral("MaiL：") + QStringLiteral(SCRIVEL_CONTACT_MAIL) + end
        + QStringLiteral("QQ：") + QStringLiteral(SCRIVEL_CONTACT_QQ) + end
        + QStringLiteral("官方网站：") + QStringLiteral(SCRIVEL_CONTACT_WEBSITE) + end;
}

} // namespace info::texts
