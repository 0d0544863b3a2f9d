// The command line as a user meets it: --help and --version answer on
// standard output, a wrong argument gets the usage line on standard error
// and status 2, all without a display.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

// Each row runs the built binary as a separate process. The environment is stripped of every
// display, so any attempt to create a window makes the run fail.
class TestCommandLine : public QObject
{
    Q_OBJECT

    QString scrivel;

private slots:
    void initTestCase()
    {
        // The binary is found through SCRIVEL_BINARY_DIR. If that variable is unset, the path is
        // relative and the exists check stops the whole test case.
        scrivel = qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/app/scrivel");
        QVERIFY(QFile::exists(scrivel));
    }

    void answers_without_a_display_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");   // the start of standard output
        QTest::addColumn<QString>("error"); // a piece of the first line of standard error
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "usage: scrivel [--home DIR]"
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "usage: scrivel"
                            << "";
        // SCRIVEL_TEST_VERSION is joined to the literals at compile time. The whole output must be
        // that line with its newline.
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "scrivel " SCRIVEL_TEST_VERSION "\n"
                                   << "";
        // Qt's -platform option and its value must not count as unknown arguments. --version still
        // answers with status 0.
        QTest::newRow("Qt's own option let through")
            << QStringList{"-platform", "offscreen", "--version"} << 0 << "scrivel "
            << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "unknown option --bogus";
        // An unknown option ahead of --help still ends with status 2, so the error wins over help.
        QTest::newRow("unknown before --help") << QStringList{"--bogus", "--help"} << 2 << ""
                                               << "--bogus";
        QTest::newRow("stray argument") << QStringList{"笔录.ini"} << 2 << ""
                                        << "unexpected argument 笔录.ini";
        QTest::newRow("--home without its folder") << QStringList{"--home"} << 2 << ""
                                                   << "--home needs a value";
        QTest::newRow("--render without --output") << QStringList{"--render", "a.ini"} << 2 << ""
                                                   << "--render needs --output";
        QTest::newRow("--output without --render") << QStringList{"--output", "a.doc"} << 2 << ""
                                                   << "--output needs --render";
        QTest::newRow("several templates into one file")
            << QStringList{"--render", "a.ini", "b.ini", "--output", "a.doc"} << 2 << ""
            << "several templates need --output-dir";
        QTest::newRow("unknown batch format")
            << QStringList{"--render", "a.ini", "--output-dir", "out", "--format", "txt"} << 2 << ""
            << "--format must be doc or pdf";
    }

    void answers_without_a_display()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, error);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A window system that does not exist: any attempt to open one aborts.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        p.setProcessEnvironment(env);
        // The temporary folder as working directory keeps relative names such as a.ini and out
        // away from the source tree.
        p.setWorkingDirectory(QDir::tempPath());
        p.start(scrivel, arguments);
        // A 30-second limit turns a hang, such as waiting for a display, into a failure instead of
        // a stuck run.
        QVERIFY(p.waitForFinished(30000));
        const QString stdout_text = QString::fromUtf8(p.readAllStandardOutput());
        const QString stderr_text = QString::fromUtf8(p.readAllStandardError());
        // An abort from the missing platform would be a crash exit, which this comparison catches
        // before the exit code is read.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == status, qPrintable(stderr_text));
        if (status == 0) {
            QVERIFY2(stdout_text.startsWith(out), qPrintable(stdout_text));
            // On success standard error must be completely empty, not merely free of the expected
            // text.
            QCOMPARE(stderr_text, QString());
        } else {
            QCOMPARE(stdout_text, QString());
            const QStringList lines = stderr_text.split(u'\n');
            // Split on '\n', two newline-terminated lines leave an empty third piece. Any extra
            // output on standard error changes the count.
            QCOMPARE(lines.size(), 3); // the complaint, the usage line, the end
            QVERIFY2(lines[0].startsWith("scrivel: ") && lines[0].contains(error), qPrintable(lines[0]));
            QVERIFY2(lines[1].startsWith("usage: scrivel "), qPrintable(lines[1]));
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
