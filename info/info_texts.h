#pragma once

#include <QString>

// Texts of the reference and information windows as the user sees them;
// the rest of the rules window is in its form design.
// The contact values are set when the program is built (info/CMakeLists.txt).
namespace info::texts {

inline const QString title_author_info = QStringLiteral("作者信息：");

inline QString about_text()
{
    const QString end = QStringLiteral("\r\n\r\n");
    return QStringLiteral(SCRIVEL_CONTACT_ORGANISATION) + end + QStringLiteral("作者：")
        + QStringLiteral(SCRIVEL_CONTACT_AUTHOR) + end + QStringLiteral("联系方式：")
        + QStringLiteral(SCRIVEL_CONTACT_PHONE) + end + QStringLiteral("MaiL：") + QStringLiteral(SCRIVEL_CONTACT_MAIL)
        + end + QStringLiteral("QQ：") + QStringLiteral(SCRIVEL_CONTACT_QQ) + end + QStringLiteral("官方网站：")
        + QStringLiteral(SCRIVEL_CONTACT_WEBSITE) + end;
}

} // namespace info::texts
