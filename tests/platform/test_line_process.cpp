// A helper kept running and talked to in lines, with real processes: answers
// come back, a silent helper times out, a dead one is noticed, and end()
// leaves nothing of its session running.
#include "platform/line_process.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestLineProcess : public QObject
{
    Q_OBJECT

    static launcher::Command shell(const QString &script)
    {
        return launcher::Command(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    }

private slots:
    void answers_in_lines_and_times_out_when_silent()
    {
        LineProcess p;
        launcher::Command command =
            shell(QStringLiteral("while read l; do [ \"$l\" = quiet ] || echo \"$GREETING $l\"; done"));
        command.extra_environment = {QStringLiteral("GREETING=你好")};
        QVERIFY(p.start(command, true));
        QVERIFY(p.write_line("a b"));
        QCOMPARE(p.read_line(QDeadlineTimer(10000)).value_or({}), QString("你好 a b").toUtf8());
        QVERIFY(p.write_line("quiet"));
        QVERIFY(p.read_line(QDeadlineTimer(200)).failed_with(ErrorKind::TimedOut));
        QVERIFY(p.write_line("again"));
        QCOMPARE(p.read_line(QDeadlineTimer(10000)).value_or({}), QByteArray("你好 again"));
    }

    void a_killed_helper_is_noticed()
    {
        LineProcess p;
        QVERIFY(p.start(shell(QStringLiteral("read l")), true));
        ::kill(p.pid(), SIGKILL);
        const Result<QByteArray> line = p.read_line(QDeadlineTimer(10000));
        QVERIFY(!line);
        QVERIFY(!line.failed_with(ErrorKind::TimedOut));
    }

    // What the helper started goes with it, also when it ignores its input.
    void end_leaves_nothing_of_its_session()
    {
        QTemporaryDir dir;
        const QString pid_file = dir.filePath(QStringLiteral("child"));
        LineProcess p;
        QVERIFY(p.start(
            shell(QStringLiteral("sleep 300 & echo $! > '%1'; echo started; trap '' TERM; sleep 300").arg(pid_file)),
            true));
        QCOMPARE(p.read_line(QDeadlineTimer(10000)).value_or({}), QByteArray("started"));
        QFile f(pid_file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const pid_t child = f.readAll().trimmed().toInt();
        // A zombie counts as gone: its new parent reaps it when it will.
        const auto alive = [](pid_t pid) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray fields = stat.readAll();
            const qsizetype name_end = fields.lastIndexOf(')');
            return name_end > 0 && fields.size() > name_end + 2 && fields[name_end + 2] != 'Z';
        };
        const pid_t helper = p.pid();
        QVERIFY(child > 0 && alive(child));
        p.end(100);
        QVERIFY(!p.running());
        QVERIFY(::kill(helper, 0) != 0);
        QTRY_VERIFY_WITH_TIMEOUT(!alive(child), 5000);
    }
};

QTEST_GUILESS_MAIN(TestLineProcess)
#include "test_line_process.moc"
