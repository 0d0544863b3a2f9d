// Two programs saving the same transcript at once: every save succeeds or
// says it failed, and the template is at every moment one whole save (all 73
// keys, all from the same save), never a mix.
#include "tests/support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString template_name = QStringLiteral("2026.7.13-单位-姓名.ini");

// "" when the bytes are one whole save, else what is wrong with them.
QString check_template(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes); // the values are ASCII and the name GBK
    if (!text.startsWith(QStringLiteral("[set]\r\n")) || !text.endsWith(QStringLiteral("\r\n")))
        return QStringLiteral("torn");
    const QStringList lines = text.mid(7).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.size() != 73)
        return QStringLiteral("partial: %1 keys").arg(lines.size());
    static const QRegularExpression value(QStringLiteral("^(num\\d+|beizu)=(\\w+\\.\\d+):\\1$"));
    QString save;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = value.match(line);
        if (!m.hasMatch()) {
            // The five name fields hold the fixed name texts.
            if (line.startsWith(QStringLiteral("num1=")) || line.startsWith(QStringLiteral("num2="))
                || line.startsWith(QStringLiteral("num3=")) || line.startsWith(QStringLiteral("num10="))
                || line.startsWith(QStringLiteral("num16=")))
                continue;
            return QStringLiteral("bad line: ") + line;
        }
        if (save.isEmpty())
            save = m.captured(2);
        else if (m.captured(2) != save)
            return QStringLiteral("mixed: %1 and %2").arg(save, m.captured(2));
    }
    return QString();
}

} // namespace

class TestConcurrentSaves : public QObject
{
    Q_OBJECT

private slots:
    void two_instances_hundred_saves_each()
    {
        QTemporaryDir home;
        const QString saver = QCoreApplication::applicationDirPath() + QStringLiteral("/template_saver");
        QVERIFY(QFile::exists(saver));
        const QString path = home.filePath(QStringLiteral("BL/") + template_name);

        QProcess a, b;
        a.start(saver, {home.path(), QStringLiteral("A"), QStringLiteral("100")});
        b.start(saver, {home.path(), QStringLiteral("B"), QStringLiteral("100")});
        QVERIFY(a.waitForStarted() && b.waitForStarted());

        // Read the template all along, as a third window opening it would.
        int looked = 0;
        QStringList seen_wrong;
        QElapsedTimer bound;
        bound.start();
        while ((a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) && bound.elapsed() < 300000) {
            const QByteArray bytes = test_files::read(path);
            if (!bytes.isEmpty()) {
                ++looked;
                const QString wrong = check_template(bytes);
                if (!wrong.isEmpty())
                    seen_wrong << wrong;
            }
            a.waitForFinished(5);
            b.waitForFinished(5);
        }
        QCOMPARE(a.state(), QProcess::NotRunning);
        QCOMPARE(b.state(), QProcess::NotRunning);

        QCOMPARE(QString::fromLatin1(a.readAllStandardOutput()).trimmed(), QStringLiteral("100 0"));
        QCOMPARE(QString::fromLatin1(b.readAllStandardOutput()).trimmed(), QStringLiteral("100 0"));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QVERIFY2(seen_wrong.isEmpty(), qPrintable(seen_wrong.join(u'\n')));
        QVERIFY(looked > 0);
        const QByteArray last = test_files::read(path);
        QCOMPARE(check_template(last), QString());
        QVERIFY(last.contains("=A.99:") || last.contains("=B.99:")); // the last save of one of them
        QCOMPARE(QDir(home.filePath(QStringLiteral("BL"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{template_name, QStringLiteral("Doc.doc")}));
        qInfo("template read %d times while saving", looked);
    }
};

QTEST_GUILESS_MAIN(TestConcurrentSaves)
#include "test_concurrent_saves.moc"
