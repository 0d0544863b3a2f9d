/*
 * Turns main()'s argument list into a CommandLine without needing any Qt application object.
 * parse_command_line walks the list from index 1 and offers each argument to the program's own
 * options through take_option and take_templates; both share the loop index and advance it past
 * any value they consume. Qt's own options are skipped by the span qt_option_span reports, and
 * anything else sets the error, which ends the loop. After the loop, the format gets its default
 * and render_error checks that the render options fit together; that check is skipped for --help
 * and --version.
 */
#include "app/command_line.h"

namespace {

// "--name VALUE" or "--name=VALUE". Returns false when the argument at i is
// not this option; a missing value is an error.
bool take_option(const QStringList &arguments, qsizetype &i, const QString &name, QString &value, QString &error)
{
    const QString &a = arguments[i];
    if (a == name) {
        // A name given as the last argument, or followed by an empty one, is an error. It still
        // returns true, so the caller tries no other option and the loop ends on the error.
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
            error = QStringLiteral("option %1 needs a value").arg(name);
            return true;
        }
        // Takes the value by advancing i, so the caller's ++i lands past it: for
        // ["scrivel","--home","/x"] at i=1, value becomes "/x", i becomes 2, and the loop ends at
        // 3.
        value = arguments[++i];
        return true;
    }
    // Matching on name plus '=' keeps "--output-dir=D" from being read as "--output": it does not
    // start with "--output=".
    if (a.startsWith(name + u'=')) {
        value = a.mid(name.size() + 1);
        if (value.isEmpty())
            error = QStringLiteral("option %1 needs a value").arg(name);
        return true;
    }
    return false;
}

// The options QGuiApplication and QApplication take out of argv themselves
// (with one dash or two). Returns how many arguments the one at i spans, 0 for
// none of them.
int qt_option_span(const QStringList &arguments, qsizetype i)
{
    static const QStringList with_value = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowicon"),     QStringLiteral("icon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
        QStringLiteral("display"),         QStringLiteral("name"),
        QStringLiteral("session"),         QStringLiteral("style"),
        QStringLiteral("stylesheet"),
    };
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    // A double dash is cut to one, so "--style" and "-style" both look up the name "style".
    QString a = arguments[i];
    if (a.startsWith(QLatin1String("--")))
        a.remove(0, 1);
    // A bare "-", or anything not starting with a dash, is not a Qt option.
    if (!a.startsWith(u'-') || a.size() < 2)
        return 0;
    const QString name = a.mid(1);
    if (flags.contains(name))
        return 1;
    if (with_value.contains(name))
        return i + 1 < arguments.size() ? 2 : 0;
    // Only these three take their value after '=' in the same argument, e.g. "-style=Fusion" spans
    // 1.
    if (name.startsWith(QLatin1String("style=")) || name.startsWith(QLatin1String("stylesheet="))
        || name.startsWith(QLatin1String("qmljsdebugger=")))
        return 1;
    return 0;
}

// "--render A.ini B.ini ...": every argument up to the next option.
bool take_templates(const QStringList &arguments, qsizetype &i, QStringList &templates, QString &error)
{
    QString first;
    if (!take_option(arguments, i, QStringLiteral("--render"), first, error))
        return false;
    // On a missing value nothing is added; the error stops the caller's loop.
    if (!error.isEmpty())
        return true;
    templates << first;
    // Collects every following argument up to the next one starting with a dash. For "--render
    // A.ini B.ini --output-dir D", templates is [A.ini, B.ini] and i is left on B.ini.
    while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-'))
        templates << arguments[++i];
    return true;
}

// Returns the message of the first rule broken, in this order, or an empty string when the render
// options agree. "--format pdf" alone fails the first rule.
QString render_error(const CommandLine &c)
{
    if (c.render_templates.isEmpty())
        return QStringLiteral("--output needs --render TEMPLATE.ini");
    if (c.render_output.isEmpty() && c.render_output_dir.isEmpty())
        return QStringLiteral("--render needs --output FILE.doc or FILE.pdf, or --output-dir DIR");
    if (!c.render_output.isEmpty() && !c.render_output_dir.isEmpty())
        return QStringLiteral("--output and --output-dir exclude each other");
    if (!c.render_output.isEmpty() && c.render_templates.size() > 1)
        return QStringLiteral("several templates need --output-dir DIR, not --output FILE");
    // The format is already lowercased and given its default, so "--format PDF" passes and
    // "--format odt" does not.
    if (c.render_format != QLatin1String("doc") && c.render_format != QLatin1String("pdf"))
        return QStringLiteral("--format must be doc or pdf: ") + c.render_format;
    return {};
}

} // namespace

CommandLine parse_command_line(const QStringList &arguments)
{
    CommandLine result;
    QString format;
    // Index 0 is the program name. The loop stops at the first error, so only one complaint is
    // reported.
    for (qsizetype i = 1; i < arguments.size() && result.error.isEmpty(); ++i) {
        const QString &a = arguments[i];
        // Each option is tried in turn. The first one that matches has already moved i past its
        // value, and continue skips the remaining checks.
        if (take_option(arguments, i, QStringLiteral("--home"), result.home, result.error)
            || take_templates(arguments, i, result.render_templates, result.error)
            || take_option(arguments, i, QStringLiteral("--output-dir"), result.render_output_dir, result.error)
            || take_option(arguments, i, QStringLiteral("--output"), result.render_output, result.error)
            || take_option(arguments, i, QStringLiteral("--format"), format, result.error))
            continue;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            result.help = true;
        } else if (a == QLatin1String("--version")) {
            result.version = true;
        } else if (const int span = qt_option_span(arguments, i); span > 0) {
            // Adds span - 1 because the loop's own ++i adds the last step: "-platform offscreen"
            // gives span 2, so i moves past "offscreen".
            i += span - 1;
        } else if (a.startsWith(u'-')) {
            result.error = QStringLiteral("unknown option %1").arg(a);
        } else {
            // A positional argument is an error, even a template name given without --render.
            result.error = QStringLiteral("unexpected argument %1").arg(a);
        }
    }
    // The default "doc" is set even when nothing renders.
    result.render_format = format.isEmpty() ? QStringLiteral("doc") : format.toLower();
    // A --format given without anything to render is checked too. Help and version skip the check,
    // so "--help --render" still prints the help.
    if (result.error.isEmpty() && (result.render() || !format.isEmpty()) && !result.help && !result.version)
        result.error = render_error(result);
    return result;
}

QString usage_line()
{
    return QStringLiteral("usage: scrivel [--home DIR] [--render TEMPLATE.ini --output FILE.doc|FILE.pdf]"
                          " [--render A.ini B.ini ... --output-dir DIR [--format doc|pdf]] [--help] [--version]");
}

QString help_text()
{
    // The raw string starts with a line break, so the option text begins on the line after the
    // usage line.
    return usage_line() + QStringLiteral(R"(

Scrivel writes inquiry transcripts (询问笔录): a form, its template in BL/, a
Word .doc made by LibreOffice, and a printout.

Options:
  --home DIR           use DIR as the program folder (Set.ini, BL/, 帮助.txt)
  --render TEMPLATE.ini --output FILE.doc|FILE.pdf
                       compose the transcript of a template without a window
                       and write it as a Word 97 .doc or a PDF; a relative
                       TEMPLATE.ini not found here is taken from the program folder
  --render A.ini B.ini ... --output-dir DIR [--format doc|pdf]
                       the same for many templates through LibreOffices kept
                       loaded for the run, into DIR/<name>.doc (or .pdf);
                       progress "N/M name" on
                       standard error; a template that fails is named and the
                       others still render; the status is non-zero if any failed
  -h, --help           show this text and exit
  --version            show the version and exit

The program folder is the executable's folder for a copy in a folder of its
own; an installed program uses ~/Scrivel, made at its first start with the
sample Set.ini, BL/ and 帮助.txt. --home DIR wins over both.

Exit status: 0 on success; 2 for wrong arguments or a template that cannot be
read; 3 for an output that cannot be written; 4 when LibreOffice is not found;
5 when LibreOffice fails.
See scrivel(1).
)");
}
