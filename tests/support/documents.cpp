/*
 * Runs a command-line tool as a child process and returns its standard output, so that tests can
 * read back what was written: the text of a .doc through catdoc and the page count of a PDF
 * through pdfinfo. Both readers go through run_program, which returns an empty string on any
 * failure.
 */
#include "tests/support/documents.h"

#include <QProcess>
#include <QRegularExpression>

namespace test_support {

QString run_program(const QString &program, const QStringList &args, int timeout_ms)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeout_ms) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString doc_text(const QString &path)
{
    return run_program(QStringLiteral("catdoc"), {QStringLiteral("-d"), QStringLiteral("utf-8"), path}, 60000);
}

int pdf_pages(const QString &pdf)
{
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    // An empty output has no match, and toInt of an empty capture gives 0.
    return re.match(run_program(QStringLiteral("pdfinfo"), {pdf}, 30000)).captured(1).toInt();
}

} // namespace test_support
