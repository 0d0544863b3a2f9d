#include "office/printing.h"

#include "office/soffice.h"

#include <QProcess>
#include <QStandardPaths>

namespace office {

namespace {
constexpr int kLpTimeoutMs = 60000;
} // namespace

bool print_pdf(const QString &pdf, const QString &title)
{
    QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty() && is_executable_file(QStringLiteral("/usr/bin/lp")))
        lp = QStringLiteral("/usr/bin/lp");
    if (lp.isEmpty())
        return false;
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    // A4 paper, as the transcript's own page.
    p.start(lp, {QStringLiteral("-t"), title, QStringLiteral("-o"), QStringLiteral("media=A4"),
                 QStringLiteral("--"), pdf});
    if (!p.waitForStarted(10000))
        return false;
    if (!p.waitForFinished(kLpTimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace office
