#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a freedesktop.org desktop entry that starts one program: what
// stands in for a Windows shell link on the desktop.
namespace shell {

struct DesktopEntry
{
    QString name;
    QString program;       // Exec: the program ...
    QStringList arguments; // ... and its arguments, each quoted as needed
    QString working_dir;   // Path
    QString icon;          // Icon
    QString comment;       // Comment, left out when empty
};

// One argument of the Exec key: quoted when it holds a reserved character,
// "%" doubled. The string escapes of the file come on top (escape_value).
QString exec_argument(const QString &argument);

// A value of a string key: backslash, newline, tab and CR escaped.
QString escape_value(const QString &value);

// The whole file, UTF-8, "\n" line ends.
QByteArray desktop_entry_text(const DesktopEntry &entry);

} // namespace shell
