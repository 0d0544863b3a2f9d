// The recording clock, the playback path check, a recording that cannot
// start, and the recovery of a recording left by a program that died.
#include "tests/audio/audio_test_support.h"
#include "tests/support/test_files.h"

#include "capture/audio/audio_messages.h"
#include "capture/audio/recording_handlers.h"
#include "capture/audio/recovery_file.h"
#include "platform/evidence_manifest.h"
#include "platform_ui/dialogs.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using namespace capture;
using audio_test::MemoryPanel;

// Runs without any sound server; recovery cases work in a cache folder that belongs to this test
// object and is deleted with it.
class TestRecordingOffline : public QObject
{
    Q_OBJECT

    QTemporaryDir cache_;

private slots:
    void initTestCase()
    {
        // No sound server at all, and a cache folder of our own.
        qputenv("PULSE_SERVER", "unix:/nonexistent/scrivel-test");
        // Points the recovery folder into cache_, so each run starts empty and nothing touches the
        // real cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
        // Scripted dialogs block nothing; each shown box is recorded for dialogs::shown(), and
        // answers come from the queue.
        dialogs::set_scripted(true);
    }

    // Each row sets the clock, ticks it, and names the text expected; for example 0:59:59 plus one
    // tick carries into 1:0:0.
    void clock_text_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << 0 << 0 << 0 << QStringLiteral("0:0:0");
        QTest::newRow("61 seconds") << 0 << 0 << 0 << 61 << QStringLiteral("0:1:1");
        // 0:5:6 plus one tick reads 0:5:7, with no zero padding on minutes or seconds.
        QTest::newRow("no leading zeros") << 0 << 5 << 6 << 1 << QStringLiteral("0:5:7");
        QTest::newRow("into the first hour") << 0 << 59 << 59 << 1 << QStringLiteral("1:0:0");
        // Hours keep counting past two digits: 99:59:59 plus one tick reads 100:0:0.
        QTest::newRow("hours unbounded") << 99 << 59 << 59 << 1 << QStringLiteral("100:0:0");
    }

    void clock_text()
    {
        QFETCH(int, h);
        QFETCH(int, m);
        QFETCH(int, s);
        QFETCH(int, ticks);
        QFETCH(QString, text);
        ElapsedClock clock;
        clock.set(h, m, s);
        for (int i = 0; i < ticks; ++i)
            clock.tick();
        QCOMPARE(clock.text(), text);
    }

    // The slider counts one step per tick but stops at 888, while the clock keeps counting.
    void slider_stops_at_its_maximum()
    {
        MemoryPanel panel;
        RecordingHandlers handlers(panel);
        // Starting one below the limit, two ticks would reach 889 without the cap, so 888 proves
        // the cap.
        panel.slider = 887;
        handlers.tick();
        handlers.tick();
        QCOMPARE(panel.slider, 888);
        QCOMPARE(panel.elapsed, QStringLiteral("0:0:2"));
    }

    // The rows pin the rule: matching is case sensitive, and lower-case wav in a folder name is
    // enough, whatever the extension.
    void playback_path_check_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("upper case WAV refused") << QStringLiteral("D:/RECORD.WAV") << false;
        QTest::newRow("wav in a folder name") << QStringLiteral("D:/wavfiles/a.mp3") << true;
        QTest::newRow("chinese name") << QStringLiteral("/home/民警/询问录音.wav") << true;
        QTest::newRow("empty") << QString() << false;
    }

    void playback_path_check()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(looks_like_wav_path(path), accepted);
    }

    // play takes its path from the next queued dialog answer, keeps it in the panel even when
    // refused, and explains the refusal in one box.
    void refused_playback_path_shows_the_message()
    {
        MemoryPanel panel;
        RecordingHandlers handlers(panel);
        dialogs::clear_shown();
        // The queued path answers the file dialog that play opens.
        dialogs::queue_path(QStringLiteral("/tmp/RECORD.WAV"));
        handlers.play();
        QCOMPARE(panel.recording_path, QStringLiteral("/tmp/RECORD.WAV"));
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].text, QStringLiteral("音频文件不正确，请选择正确音频文件播放..."));
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提 示："));
        QVERIFY(panel.status.isEmpty());
    }

    // With PULSE_SERVER pointing at no socket the start fails; one error box is shown and the
    // panel stays in its idle layout.
    void recording_without_a_sound_server_says_so_and_stays_idle()
    {
        MemoryPanel panel;
        RecordingHandlers handlers(panel);
        dialogs::clear_shown();
        handlers.record();
        QCOMPARE(dialogs::shown().size(), 1);
        QVERIFY(dialogs::shown()[0].text.startsWith(QStringLiteral("无法开始录音：")));
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("错误："));
        // Only Record is enabled afterwards, so the user can try again.
        QVERIFY(panel.buttons[RecordingButton::Record].enabled);
        QVERIFY(!panel.buttons[RecordingButton::Pause].enabled);
        QVERIFY(!panel.buttons[RecordingButton::StopAndSave].enabled);
        // The clock never started, so elapsed text and status stay empty.
        QVERIFY(!handlers.clock_running());
        QVERIFY(panel.status.isEmpty());
        QVERIFY(panel.elapsed.isEmpty());
    }

    void leftover_recording_is_moved_into_bl_with_a_valid_header()
    {
        test_files::ScopedProgramDir home;
        // Nothing has made the recovery folder yet in this fresh cache, so it is created before
        // the leftover is written.
        QDir().mkpath(RecoveryFile::folder());
        // As a killed program leaves it: header still says "empty".
        const QByteArray frames = audio_test::sine_frames(440, 3);
        const QString left = RecoveryFile::folder() + QStringLiteral("/recording-20261212-093005-4242.wav");
        // A header whose lengths say zero, then three seconds of audio, then one stray byte that
        // makes up no whole sample.
        QVERIFY(test_files::write(left, wav_header({}, 0) + frames + "\x01"));

        const RecoveryResult r = recover_unsaved_recordings();
        QCOMPARE(r.failures, QStringList());
        // The stamp in the leftover's name becomes the dotted stamp in the BL name, with no
        // leading zero on the hour, and the trailing number is dropped.
        const QString expected = paths::in_bl(QStringLiteral("未保存录音-2026.12.12-9.30.05.wav"));
        QCOMPARE(r.recovered, QStringList{expected});
        // The leftover is moved, not copied: it is gone from the recovery folder.
        QVERIFY(!QFile::exists(left));
        const QByteArray bytes = test_files::read(expected);
        // In the 44-byte PCM header, offset 40 is the data size; it equals the audio bytes alone,
        // so the stray byte is not counted.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(frames.size()));
        // Offset 4 is the RIFF size, which is the data size plus 36 for the rest of the header
        // after that field.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(frames.size() + 36));
        QCOMPARE(parse_wav(bytes)->frames, frames);

        // sha256sum -c exits with 0 only when every file in the BL evidence list matches its hash,
        // and the OK line shows the recovered file is on that list.
        QProcess check;
        check.setWorkingDirectory(paths::bl_dir());
        check.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("证据清单.sha256")});
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), 0);
        QVERIFY(check.readAllStandardOutput().contains("未保存录音-2026.12.12-9.30.05.wav: OK"));
    }

    // A recovery file still held by a live RecoveryFile stands for a running program and must
    // stay; a leftover holding only a header has nothing to rescue.
    void recording_of_a_running_program_and_empty_leftovers_are_not_moved()
    {
        test_files::ScopedProgramDir home;
        RecoveryFile held;
        // The fixed time gives the held file its own name, apart from the empty leftover's.
        QVERIFY(held.open({}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))));
        const QByteArray frames = audio_test::sine_frames(440, 1);
        QVERIFY(held.append(frames.constData(), frames.size()));
        const QString empty = RecoveryFile::folder() + QStringLiteral("/recording-20260101-000000-1.wav");
        QVERIFY(test_files::write(empty, wav_header({}, 0)));

        const RecoveryResult r = recover_unsaved_recordings();
        QVERIFY(r.recovered.isEmpty());
        QVERIFY(QFile::exists(held.path()));
        // The header-only leftover is deleted rather than moved into BL.
        QVERIFY(!QFile::exists(empty));
        // remove deletes the held file itself, which the next line confirms.
        held.remove();
        QVERIFY(!QFile::exists(held.path()));
    }

    // Only a regular file with this program's PCM header is rescued; the rest
    // is set aside as it is, and nothing behind a link is touched.
    void leftovers_that_are_no_recording_are_set_aside()
    {
        test_files::ScopedProgramDir home;
        QTemporaryDir outside;
        const QString folder = RecoveryFile::folder();
        QDir().mkpath(folder);
        // The one valid leftover: this program's header followed by one second of tone.
        const QByteArray good = wav_header({}, 0) + audio_test::sine_frames(440, 1);
        QVERIFY(test_files::write(folder + QStringLiteral("/recording-20260101-000000-1.wav"), good));
        // Four thousand bytes from a fixed pattern that does not form a WAV header.
        QByteArray noise(4000, Qt::Uninitialized);
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 7919 + 13) % 251);
        QVERIFY(test_files::write(folder + QStringLiteral("/recording-20260101-000000-2.wav"), noise));
        // Encoding 3 with 32 bits is a float WAV format, which is not the PCM header this program
        // writes, so it is set aside even though it parses.
        WavFormat floats;
        floats.encoding = 3;
        floats.bits = 32;
        QVERIFY(test_files::write(folder + QStringLiteral("/recording-20260101-000000-3.wav"),
                                  wav_header(floats, 0) + QByteArray(800, 'x')));
        // A link to a valid recording elsewhere: the repair must not write there.
        const QString target = outside.filePath(QStringLiteral("elsewhere.wav"));
        QVERIFY(test_files::write(target, good));
        QVERIFY(QFile::link(target, folder + QStringLiteral("/recording-20260101-000000-4.wav")));
        // A FIFO carries a .wav name but is no regular file.
        QVERIFY(
            ::mkfifo(QFile::encodeName(folder + QStringLiteral("/recording-20260101-000000-5.wav")).constData(), 0600)
            == 0);
        // A folder with a recording name must be set aside as well.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/recording-20260101-000000-6.wav")));

        const RecoveryResult r = recover_unsaved_recordings();
        QVERIFY2(r.failures.isEmpty(), qPrintable(r.failures.join(u'\n')));
        QCOMPARE(r.recovered.size(), 1);
        // Five set aside: the noise, the float file, the link, the FIFO and the folder.
        QCOMPARE(r.damaged.size(), 5);
        // QDir::System also lists links and FIFOs, so nothing but the rescued file and the
        // evidence list can have landed in BL.
        QCOMPARE(QDir(paths::bl_dir()).entryList(QDir::Files | QDir::System), // the recording and its list
                 (QStringList{QFileInfo(r.recovered[0]).fileName(), QStringLiteral("证据清单.sha256")}));
        QCOMPARE(test_files::read(target), good); // header not repaired through the link
        const QDir damaged(RecoveryFile::damaged_folder());
        // Counting every entry kind shows that all five arrived in the damaged folder, folder and
        // FIFO included.
        QCOMPARE(damaged.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 5);
        // The link is moved as a link and is not followed or copied.
        QVERIFY(QFileInfo(damaged.filePath(QStringLiteral("recording-20260101-000000-4.wav"))).isSymLink());
        QCOMPARE(test_files::read(damaged.filePath(QStringLiteral("recording-20260101-000000-2.wav"))), noise);
        for (const QString &path : r.damaged)
            QVERIFY2(path.startsWith(damaged.path() + u'/'), qPrintable(path));
        // The recovery folder is left completely empty.
        QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());

        // Set aside again at the next start without replacing the first.
        QVERIFY(test_files::write(folder + QStringLiteral("/recording-20260101-000000-2.wav"), "again"));
        // A second file with the same name is set aside under another path, so the first copy set
        // aside keeps its bytes.
        const RecoveryResult again = recover_unsaved_recordings();
        QCOMPARE(again.damaged.size(), 1);
        QCOMPARE(test_files::read(again.damaged[0]), QByteArray("again"));
        QCOMPARE(test_files::read(damaged.filePath(QStringLiteral("recording-20260101-000000-2.wav"))), noise);
    }
};

QTEST_GUILESS_MAIN(TestRecordingOffline)
#include "test_recording_offline.moc"
