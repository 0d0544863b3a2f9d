/*
 * Prints a PDF by running the CUPS lp command with A4 media and a one-minute limit. lp is found on
 * PATH, or at /usr/bin/lp when PATH lacks it.
 */
#include "office/printing.h"

#include "office/soffice.h"
#include "platform/launcher.h"

#include <QStandardPaths>

namespace office {

namespace {
constexpr int kLpTimeoutMs = 60000;
} // namespace

Status print_pdf(const QString &pdf, const QString &title)
{
    QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty() && is_executable_file(QStringLiteral("/usr/bin/lp")))
        lp = QStringLiteral("/usr/bin/lp");
    if (lp.isEmpty())
        return Failure(QStringLiteral("no lp (CUPS client) on this machine"));
    // A4 paper, as the transcript's own page.
    const launcher::RunResult result =
        launcher::run(launcher::Command(lp,
                                        {QStringLiteral("-t"), title, QStringLiteral("-o"), QStringLiteral("media=A4"),
                                         QStringLiteral("--"), pdf}),
                      kLpTimeoutMs);
    // The "--" passed to lp makes a PDF name starting with "-" count as a file. On failure, the
    // message carries the launcher's reason and lp's trimmed output.
    if (!result.ok())
        return Failure(QStringLiteral("printing %1: %2 %3")
                           .arg(pdf, result.reason, QString::fromLocal8Bit(result.output.trimmed())));
    return Status::success();
}

} // namespace office
