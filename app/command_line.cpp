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

// "--render A.ini B.ini ...": every argument up to the next option.
bool take_templates(const QStringList &arguments, qsizetype &i, QStringList &templates)
{
    QString first;
    if (!take_option(arguments, i, QStringLiteral("--render"), first))
        return false;
    templates << first;
    while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QStringLiteral("--")))
        templates << arguments[++i];
    return true;
}

QString render_error(const CommandLine &c)
{
    const QString usage =
        QStringLiteral("usage: scrivel [--home DIR] --render TEMPLATE.ini --output FILE.doc|FILE.pdf, "
                       "or --render A.ini B.ini ... --output-dir DIR [--format doc|pdf]");
    if (c.render_templates.isEmpty() || c.render_output.isEmpty() == c.render_output_dir.isEmpty())
        return usage;
    if (!c.render_output.isEmpty() && c.render_templates.size() > 1)
        return QStringLiteral("several templates need --output-dir DIR, not --output FILE");
    if (c.render_format != QLatin1String("doc") && c.render_format != QLatin1String("pdf"))
        return QStringLiteral("--format must be doc or pdf: ") + c.render_format;
    return {};
}

} // namespace

CommandLine parse_command_line(const QStringList &arguments)
{
    CommandLine result;
    QString format;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        take_option(arguments, i, QStringLiteral("--home"), result.home)
            || take_templates(arguments, i, result.render_templates)
            || take_option(arguments, i, QStringLiteral("--output-dir"), result.render_output_dir)
            || take_option(arguments, i, QStringLiteral("--output"), result.render_output)
            || take_option(arguments, i, QStringLiteral("--format"), format);
    }
    result.render_format = format.isEmpty() ? QStringLiteral("doc") : format.toLower();
    if (result.render())
        result.error = render_error(result);
    return result;
}
