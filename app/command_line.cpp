#include "command_line.h"

CommandLine parse_command_line(const QStringList &arguments)
{
    CommandLine result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            result.home = arguments[++i];
        else if (a.startsWith(QLatin1String("--home=")))
            result.home = a.mid(7);
    }
    return result;
}
