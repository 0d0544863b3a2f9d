#include "app/command_line.h"

namespace {

// "--name VALUE" or "--name=VALUE"; true when the argument at i was one.
bool take_option(const QStringList &arguments, qsizetype &i, const QString &name, QString &value)
{
    const QString &a = arguments[i];
    if (a == name && i + 1 < arguments.size()) {
        value = arguments[++i];
        return true;
    }
    if (a.startsWith(name + u'=')) {
        value = a.mid(name.size() + 1);
        return true;
    }
    return false;
}

} // namespace

CommandLine parse_command_line(const QStringList &arguments)
{
    CommandLine result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        take_option(arguments, i, QStringLiteral("--home"), result.home)
            || take_option(arguments, i, QStringLiteral("--render"), result.render_template)
            || take_option(arguments, i, QStringLiteral("--output"), result.render_output);
    }
    if (result.render() && (result.render_template.isEmpty() || result.render_output.isEmpty()))
        result.error = QStringLiteral("usage: scrivel [--home DIR] --render TEMPLATE.ini --output FILE.doc|FILE.pdf");
    return result;
}
