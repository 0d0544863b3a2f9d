/*
 * Finds the state of the default CUPS destination by running lpstat in the C locale and matching
 * its English lines. default_printer_state first asks "lpstat -d" for the destination's name, then
 * asks about that one name, and passes both outputs to printer_state_from.
 */
#include "office/printer_state.h"

#include "platform/launcher.h"

#include <QRegularExpression>

namespace office {

namespace {

constexpr int kLpstatTimeoutMs = 10000;

QString default_destination(const QString &default_output)
{
    static const QRegularExpression re(QStringLiteral("system default destination: (\\S+)"));
    return re.match(default_output).captured(1);
}

launcher::RunResult lpstat(const QStringList &arguments)
{
    launcher::Command command(QStringLiteral("lpstat"), arguments);
    // LC_ALL=C keeps lpstat's messages in English, the only wording the patterns below match.
    command.extra_environment = {QStringLiteral("LC_ALL=C")};
    return launcher::run(command, kLpstatTimeoutMs);
}

} // namespace

PrinterState printer_state_from(const QString &default_output, const QString &state_output)
{
    if (default_output.contains(QLatin1String("no system default destination")))
        return PrinterState::None;
    const QString name = default_destination(default_output);
    if (name.isEmpty())
        return PrinterState::Unknown;
    // Escaping keeps characters such as "." or "+" in a printer's name literal in the patterns.
    const QString quoted = QRegularExpression::escape(name);
    // The checks run in this order, so a destination that is both refusing jobs and disabled
    // counts as Rejecting. MultilineOption lets "^" match at the start of every output line.
    if (QRegularExpression(QStringLiteral("^%1 not accepting requests").arg(quoted),
                           QRegularExpression::MultilineOption)
            .match(state_output)
            .hasMatch())
        return PrinterState::Rejecting;
    if (QRegularExpression(QStringLiteral("^printer %1 disabled").arg(quoted), QRegularExpression::MultilineOption)
            .match(state_output)
            .hasMatch())
        return PrinterState::Paused;
    if (QRegularExpression(QStringLiteral("^printer %1 (is|now)").arg(quoted), QRegularExpression::MultilineOption)
            .match(state_output)
            .hasMatch())
        return PrinterState::Ready;
    return PrinterState::Unknown;
}

PrinterState default_printer_state()
{
    const launcher::RunResult dflt = lpstat({QStringLiteral("-d")});
    const QString default_output = QString::fromLocal8Bit(dflt.output);
    // If lpstat did not start, the result is Unknown. If it ran but named no destination,
    // printer_state_from still separates None from Unknown using the "-d" text.
    if (!dflt.started)
        return PrinterState::Unknown;
    const QString name = default_destination(default_output);
    if (name.isEmpty())
        return printer_state_from(default_output, {});
    // If this second run prints nothing, no pattern matches and the state is Unknown.
    const launcher::RunResult state = lpstat({QStringLiteral("-p"), name, QStringLiteral("-a"), name});
    return printer_state_from(default_output, QString::fromLocal8Bit(state.output));
}

} // namespace office
