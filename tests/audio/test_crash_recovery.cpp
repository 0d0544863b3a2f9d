// A recording whose program is killed -9 after 60 s is found at the next
// start, in BL, with at least 58 s of audio.
#include "tests/audio/audio_test_support.h"
#include "tests/support/test_files.h"

#include "capture/audio/recovery_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace capture;

// Kills the recording helper with SIGKILL after a minute of recording, then runs recovery in this
// process as the next start would, and checks what survived.
class TestCrashRecovery : public QObject
{
    Q_OBJECT

private slots:
    void kill_after_a_minute_loses_at_most_two_seconds()
    {
        QTemporaryDir cache;
        // QProcess without its own environment inherits this one, so setting XDG_CACHE_HOME before
        // the start points the helper and recover_unsaved_recordings at the same fresh cache
        // folder.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        test_files::ScopedProgramDir home;

        // The helper and this test share the program's cache folder.
        QCoreApplication::setApplicationName(QStringLiteral("scrivel"));
        QProcess recorder;
        recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        recorder.start(qEnvironmentVariable("RECORD_HELPER"), {});
        QVERIFY(recorder.waitForStarted());
        QByteArray said;
        // readAllStandardOutput returns only bytes not read before, so the output is collected in
        // said until the word appears, even when it arrives split over several reads.
        QTRY_VERIFY_WITH_TIMEOUT((said += recorder.readAllStandardOutput()).contains("recording"), 10000);
        QTest::qWait(60000); // a minute of inquiry
        ::kill(static_cast<pid_t>(recorder.processId()), SIGKILL);
        QVERIFY(recorder.waitForFinished());
        // CrashExit shows that the kill ended the helper and that it did not quit by itself first.
        QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);

        const RecoveryResult r = recover_unsaved_recordings();
        QCOMPARE(r.failures, QStringList());
        QCOMPARE(r.recovered.size(), 1);
        QVERIFY(QFileInfo(r.recovered[0]).fileName().startsWith(QStringLiteral("未保存录音-")));
        const std::optional<WavData> wav = parse_wav(test_files::read(r.recovered[0]));
        QVERIFY(wav.has_value());
        // frames holds bytes, and 16000 bytes per second is the 8000 Hz mono format at two bytes
        // per sample, so 960000 bytes would be 60 s.
        const double seconds = double(wav->frames.size()) / 16000;
        qInfo() << "recovered" << seconds << "s of 60 s";
        // At most two of the sixty seconds may be lost with what was still unwritten when the kill
        // came.
        QVERIFY2(seconds >= 58.0, qPrintable(QString::number(seconds)));
        // After a recovery the file has been moved out, so the recovery folder holds no files.
        QVERIFY(QDir(RecoveryFile::folder()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "test_crash_recovery.moc"
