// Each LibreOffice run has a profile of its own and leaves nothing running:
// a LibreOffice still running on a shared profile would take the next run's
// command over its pipe, and that run would come back without its file.
#include "office/soffice.h"
#include "platform/paths.h"

#include "tests/support/test_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestSofficeRuns : public QObject
{
    Q_OBJECT

private slots:
    void each_run_has_its_own_profile_and_leaves_nothing_running()
    {
        QTemporaryDir dir;
        test_support::ScopedProgramDir home;
        const QByteArray cache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());

        // A stand-in soffice: notes its profile, leaves a child running (as
        // soffice.bin may) whose pid it notes, and writes the output file.
        const QString fake = dir.filePath(QStringLiteral("soffice"));
        const QString log = dir.filePath(QStringLiteral("log"));
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "for a in \"$@\"; do case \"$a\" in\n"
                                    "  -env:UserInstallation=file://*) p=\"${a#-env:UserInstallation=file://}\";\n"
                                    "    [ -d \"$p\" ] && echo \"profile $p\" >> '%1';;\n"
                                    "esac; done\n"
                                    "sleep 300 & echo \"child $!\" >> '%1'\n"
                                    "eval out=\\${$(($# - 1))}\n"
                                    "echo pdf > \"$out/input.pdf\"\n")
                         .arg(log)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString input = dir.filePath(QStringLiteral("input.fodt"));
        QVERIFY(test_support::write(input, "<x/>"));

        for (int run = 0; run < 2; ++run) {
            const QString out = dir.filePath(QStringLiteral("out%1").arg(run));
            QVERIFY(QDir().mkpath(out));
            QVERIFY(office::convert(fake, input, QStringLiteral("pdf"), out).ok());
        }
        if (cache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cache);

        const QString notes = QString::fromUtf8(test_support::read(log));
        static const QRegularExpression profile_re(QStringLiteral("profile (\\S+)"));
        static const QRegularExpression child_re(QStringLiteral("child (\\d+)"));
        QStringList profiles;
        for (const QRegularExpressionMatch &m : profile_re.globalMatch(notes))
            profiles << m.captured(1);
        QCOMPARE(profiles.size(), 2);
        QVERIFY2(profiles[0] != profiles[1], qPrintable(notes));
        for (const QString &p : profiles)
            QVERIFY2(!QFileInfo::exists(p), qPrintable(p + QStringLiteral(" left behind")));

        QList<int> children;
        for (const QRegularExpressionMatch &m : child_re.globalMatch(notes))
            children << m.captured(1).toInt();
        QCOMPARE(children.size(), 2);
        // Ended when the run returned (a signal takes a moment to land):
        // gone, or a zombie until it is reaped.
        auto gone = [](int pid) {
            return ::kill(pid, 0) != 0 || test_support::read(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z ");
        };
        for (int pid : children) {
            QDeadlineTimer deadline(5000);
            while (!gone(pid) && !deadline.hasExpired())
                QTest::qWait(20);
            const bool ended = gone(pid);
            if (!ended)
                ::kill(pid, SIGKILL); // not left to the machine
            QVERIFY2(ended, "a process of the run is still running");
        }
    }
};

QTEST_GUILESS_MAIN(TestSofficeRuns)
#include "test_soffice_runs.moc"
