/*
 * Builds the text of a desktop entry file. Each Exec argument is quoted and escaped on its own,
 * then every value gets the general string escapes, and the result is returned as UTF-8.
 */
#include "shell/desktop_entry.h"

namespace shell {

QString exec_argument(const QString &argument)
{
    // Reserved characters of the Exec key; an argument holding one is quoted.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Percent signs are doubled in every argument, quoted or not, because a single % starts a
    // field code in Exec.
    QString doubled = argument;
    doubled.replace(u'%', QStringLiteral("%%"));
    // An empty argument is quoted so that it stays an argument: "" is written as a pair of double
    // quotes.
    bool needs_quotes = argument.isEmpty();
    for (QChar c : argument) {
        if (reserved.contains(c)) {
            needs_quotes = true;
            break;
        }
    }
    if (!needs_quotes)
        return doubled;
    QString quoted = QStringLiteral("\"");
    for (QChar c : doubled) {
        // Inside quotes only these four characters are escaped with a backslash; a"b becomes
        // "a\"b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

QString escape_value(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray desktop_entry_text(const DesktopEntry &entry)
{
    QStringList exec{exec_argument(entry.program)};
    for (const QString &argument : entry.arguments)
        exec << exec_argument(argument);

    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Version=1.0\n"
                                  "Type=Application\n");
    text += QStringLiteral("Name=") + escape_value(entry.name) + u'\n';
    if (!entry.comment.isEmpty())
        text += QStringLiteral("Comment=") + escape_value(entry.comment) + u'\n';
    // The joined Exec line is escaped once more as a string value, so each backslash added by
    // quoting appears doubled in the file.
    text += QStringLiteral("Exec=") + escape_value(exec.join(u' ')) + u'\n';
    text += QStringLiteral("Path=") + escape_value(entry.working_dir) + u'\n';
    if (!entry.icon.isEmpty())
        text += QStringLiteral("Icon=") + escape_value(entry.icon) + u'\n';
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Office;\n");
    return text.toUtf8();
}

} // namespace shell
