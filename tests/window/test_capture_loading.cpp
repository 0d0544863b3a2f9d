// The program as a user starts it loads neither Qt Multimedia nor FFmpeg nor
// libcurl (tests/net/test_net_module.cpp opens the network module); a capture
// cut short by the last run opens the capture module, and its copy with a
// rebuilt index is made through it.
#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestCaptureLoading : public QObject
{
    Q_OBJECT

    test_env::ScopedUserDirs user_dirs_; // the desktop entry of the start-up lands here
    QString scrivel;

    // Starts the program on home with the loader telling which files it opens.
    void start(QProcess &p, const QString &home, bool probe)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        // The warm LibreOffice is a process of its own with libraries of its own.
        env.insert(QStringLiteral("SCRIVEL_WARM_OFFICE"), QStringLiteral("0"));
        if (probe)
            env.insert(QStringLiteral("SCRIVEL_STARTUP_PROBE"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(scrivel, {QStringLiteral("--home"), home});
    }

private slots:
    void initTestCase()
    {
        scrivel = qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/app/scrivel");
        QVERIFY(QFile::exists(scrivel));
    }

    void start_loads_no_capture_or_network_library()
    {
        QTemporaryDir home;
        QVERIFY(test_files::write_set_ini(home.path(), QStringLiteral("[pop]\ntanchu=0\n")));
        QProcess p;
        start(p, home.path(), true); // ends at the first paint
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.readAllStandardOutput().contains("startup_ms "));
        const QByteArray loaded = p.readAllStandardError();
        QVERIFY2(loaded.contains("libQt6Widgets"), "LD_DEBUG gave no list of files");
        for (const char *library :
             {"libscrivel_capture", "libQt6Multimedia", "libavformat", "libavdevice", "libscrivel_net", "libcurl"})
            QVERIFY2(!loaded.contains(library), library);
    }

    void cut_capture_is_copied_through_the_module()
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            QSKIP("the ffmpeg tool is not installed (scripts/deps)");
        QTemporaryDir home;
        QVERIFY(test_files::write_set_ini(home.path(), QStringLiteral("[pop]\ntanchu=0\n")));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("BL")));
        const QString cut = home.filePath(QStringLiteral("BL/2012年3月5日14时.avi"));
        QCOMPARE(QProcess::execute(ffmpeg,
                                   {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=size=160x120:rate=5:duration=1"), QStringLiteral("-c:v"),
                                    QStringLiteral("mjpeg"), cut}),
                 0);
        // As a kill during the capture leaves it: the marker beside the file.
        const QString marker = home.filePath(QStringLiteral("BL/.2012年3月5日14时.avi.capturing"));
        QVERIFY(test_files::write(marker, QByteArray()));

        QProcess p;
        start(p, home.path(), false); // the notice waits for the user: ended below
        const QString copy = home.filePath(QStringLiteral("BL/2012年3月5日14时-重建索引.avi"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy) && !QFile::exists(marker), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(
            test_files::read(home.filePath(QStringLiteral("BL/证据清单.sha256"))).contains("重建索引.avi"), 30000);
        p.kill();
        p.waitForFinished(10000);
        const QByteArray loaded = p.readAllStandardError();
        QVERIFY(loaded.contains("libscrivel_capture"));
        QVERIFY(QFileInfo(copy).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestCaptureLoading)
#include "test_capture_loading.moc"
