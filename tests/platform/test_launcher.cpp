/*
 * Exercises launcher::run, start_detached, open_url, scripted mode and waits::pause with /bin/sh
 * and a program that does not exist. run returns a RunResult; the tests check its started,
 * timed_out, exit_code, output and ok(). In scripted mode, queued results answer runs and each
 * call is recorded in order. The last test hooks the busy indicator to file-level counters, so
 * they are reset before each row.
 */
#include "platform/event_wait.h"
#include "platform/launcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

class TestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void run_reports_exit_and_output_data();
    void run_reports_exit_and_output();
    void time_out_kills_the_whole_group();
    void missing_program_is_not_started();
    void scripted_mode_records_and_answers();
    void waits_keep_the_event_loop_going_data();
    void waits_keep_the_event_loop_going();
};

namespace {
// Counters bumped by the busy-indicator hooks; a timer samples shown > hidden to learn whether the
// indicator is up.
int shown = 0;
int hidden = 0;
void show_busy()
{
    ++shown;
}
void hide_busy()
{
    ++hidden;
}
} // namespace

void TestLauncher::run_reports_exit_and_output_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("success") << "echo hi" << true << 0 << QByteArray("hi\n");
    // The script writes only to standard error, yet output must hold "no\n", so run gathers the
    // error stream into output. Exit 3 makes ok() false.
    QTest::newRow("failure") << "echo no >&2; exit 3" << false << 3 << QByteArray("no\n");
    // The value holds its own equals sign, so only the first '=' of "SCRIVEL_X=a=b" may split name
    // from value.
    QTest::newRow("environment") << "printf %s \"$SCRIVEL_X\"" << true << 0 << QByteArray("a=b");
}

void TestLauncher::run_reports_exit_and_output()
{
    QFETCH(QString, script);
    launcher::Command c{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}};
    // Set for every row, but only the environment row reads it.
    c.extra_environment = {QStringLiteral("SCRIVEL_X=a=b")};
    const launcher::RunResult r = launcher::run(c, 10000);
    QVERIFY(r.started);
    QFETCH(bool, ok);
    QCOMPARE(r.ok(), ok);
    QTEST(r.exit_code, "exit_code");
    QTEST(r.output, "output");
}

void TestLauncher::time_out_kills_the_whole_group()
{
    QTemporaryDir dir;
    const QString pid_file = dir.filePath(QStringLiteral("child.pid"));
    // The grandchild would outlive a kill of the shell alone.
    launcher::Command c{QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $! > '%1'; wait").arg(pid_file)}};
    // 500 ms is far below the 60 s sleep, so only the time-out can end this run.
    const launcher::RunResult r = launcher::run(c, 500);
    QVERIFY(r.timed_out);
    QVERIFY(!r.ok());
    QFile f(pid_file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const pid_t child = f.readAll().trimmed().toInt();
    QVERIFY(child > 0);
    // Signal 0 only probes whether the process exists. The check retries for up to five seconds
    // because the grandchild may take a moment to go.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(child, 0) != 0, 5000);
}

void TestLauncher::missing_program_is_not_started()
{
    const launcher::RunResult r = launcher::run({QStringLiteral("/nonexistent/scrivel-x")}, 1000);
    QVERIFY(!r.started);
    QVERIFY(!r.reason.isEmpty());
    // start_detached reports failure through its bool result as well.
    QVERIFY(!launcher::start_detached({QStringLiteral("/nonexistent/scrivel-x")}));
}

void TestLauncher::scripted_mode_records_and_answers()
{
    launcher::ScopedScripted scripted;
    launcher::RunResult failed;
    failed.started = true;
    failed.exit_code = 2;
    launcher::queue_result(failed);
    // The queued result answers the first run, whatever program is named.
    QCOMPARE(launcher::run({QStringLiteral("/bin/false")}, 100).exit_code, 2);
    QVERIFY(launcher::run({QStringLiteral("/bin/false")}, 100).ok()); // empty queue: success
    QVERIFY(launcher::open_url(QStringLiteral("http://example.org/")));
    launcher::set_start_succeeds(false);
    QVERIFY(!launcher::start_detached({QStringLiteral("gnome-calculator")}));

    const QList<launcher::Call> calls = launcher::calls();
    // Four calls in order: two runs, the URL, then the detached start. The indices 2 and 3 below
    // depend on that order.
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls[2].kind, launcher::Call::Kind::OpenUrl);
    QCOMPARE(calls[2].command.arguments, QStringList{QStringLiteral("http://example.org/")});
    QCOMPARE(calls[3].command.program, QStringLiteral("gnome-calculator"));
}

void TestLauncher::waits_keep_the_event_loop_going_data()
{
    QTest::addColumn<bool>("program");
    QTest::newRow("program run") << true;
    QTest::newRow("pause") << false;
}

// A run or pause on the thread of the application lets its timers tick and
// shows the busy indicator throughout, once.
void TestLauncher::waits_keep_the_event_loop_going()
{
    QFETCH(bool, program);
    shown = hidden = 0;
    waits::set_busy_indicator(show_busy, hide_busy);
    int busy_ticks = 0;
    QTimer timer;
    // A tick counts only while the indicator is shown and not yet hidden. Ticks can fire at all
    // only if the wait keeps the event loop running.
    connect(&timer, &QTimer::timeout, [&] { busy_ticks += shown > hidden ? 1 : 0; });
    timer.start(20);
    if (program)
        QVERIFY(launcher::run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.4")}}, 10000)
                    .ok());
    else
        waits::pause(400);
    timer.stop();
    // Clears the hooks so later code does not call into this test's counters.
    waits::set_busy_indicator(nullptr, nullptr);
    // At 20 ms intervals a 400 ms wait gives about twenty ticks; asking for two leaves room for a
    // slow machine while still proving the loop ran.
    QVERIFY2(busy_ticks >= 2, qPrintable(QString::number(busy_ticks)));
    // One show and one hide for the whole wait, not one per turn of the event loop.
    QCOMPARE(shown, 1);
    QCOMPARE(hidden, 1);
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "test_launcher.moc"
