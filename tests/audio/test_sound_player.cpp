// Playback: what the player sends to the default output arrives at the null
// sink, recorded from its monitor with parec.
#include "tests/audio/audio_test_support.h"
#include "tests/support/test_files.h"

#include "capture/audio/recording_handlers.h"
#include "platform_ui/dialogs.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace capture;

// These tests need a real PulseAudio output: a sink named nullsink whose monitor parec can read.
class TestSoundPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { dialogs::set_scripted(true); }

    void played_tone_arrives_at_the_output()
    {
        // The tone lasts 3 seconds, long enough for the one-second analysis window below to fill
        // with tone alone.
        const QString wav = dir_.filePath(QStringLiteral("tone-wav-660.wav"));
        QVERIFY(audio_test::write_sine_wav(wav, 660, 3));
        QProcess monitor;
        // At 8000 Hz mono s16le, each second of monitor output is 8000 × 2 = 16000 bytes. The
        // lambda below relies on that number.
        monitor.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=nullsink.monitor"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=8000"), QStringLiteral("--channels=1"), QStringLiteral("--raw")});
        QVERIFY(monitor.waitForStarted());

        audio_test::MemoryPanel panel;
        RecordingHandlers handlers(panel);
        dialogs::queue_path(wav);
        // Playback starts from the queued path. The status text, the stored path and one playing
        // sound are all checked right away, before any audio has arrived.
        handlers.play();
        QCOMPARE(panel.status, QStringLiteral("笔录.录音播放中..."));
        QCOMPARE(panel.recording_path, wav);
        QCOMPARE(handlers.player().playing_count(), 1);

        QByteArray heard;
        // The lambda accumulates everything parec has produced and looks at only the last 16000
        // bytes, one second. It passes once that second is full and its dominant frequency lies
        // within 3 Hz of 660, so silence at the start or a partial second never counts.
        const auto tone_heard = [&] {
            heard += monitor.readAllStandardOutput();
            const QByteArray last = heard.right(8000 * 2);
            return last.size() == 16000
                && std::abs(audio_test::dominant_frequency(audio_test::samples_of(last)) - 660) <= 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(tone_heard(), 10000);
        // It ends by itself.
        QTRY_COMPARE_WITH_TIMEOUT(handlers.player().playing_count(), 0, 10000);
        // parec in raw mode never stops on its own, so it is killed and then reaped.
        monitor.kill();
        monitor.waitForFinished();
    }

    void several_play_at_once_and_stop_stops_all()
    {
        const QString a = dir_.filePath(QStringLiteral("a.wav"));
        const QString b = dir_.filePath(QStringLiteral("b.wav"));
        // The 30-second tones are still playing when counted, so the count of 2 measures
        // concurrency and not how fast the tones end.
        QVERIFY(audio_test::write_sine_wav(a, 440, 30));
        QVERIFY(audio_test::write_sine_wav(b, 880, 30));
        audio_test::MemoryPanel panel;
        RecordingHandlers handlers(panel);
        dialogs::queue_path(a);
        handlers.play();
        dialogs::queue_path(b);
        handlers.play();
        QCOMPARE(handlers.player().playing_count(), 2);
        handlers.stop_playback();
        QCOMPARE(handlers.player().playing_count(), 0);
    }

    void looped_sound_starts_again()
    {
        const QString a = dir_.filePath(QStringLiteral("short.wav"));
        // The tone lasts 0.3 s. The 1500 ms wait is five lengths, so a count of 1 afterwards can
        // only come from looping.
        QVERIFY(audio_test::write_sine_wav(a, 440, 0.3));
        SoundPlayer player;
        QVERIFY(player.play(a, true));
        QTest::qWait(1500); // several times its length
        QCOMPARE(player.playing_count(), 1);
        // The looped sound never ends by itself, so it is stopped here.
        player.stop_all();
    }

    void wav_in_the_path_but_no_wav_file_shows_playing_and_plays_nothing()
    {
        QTemporaryDir wavfiles;
        // The folder name contains "wav" but the file holds ID3-marked bytes with no RIFF header.
        // The status still reads as playing, no dialog appears, and nothing ends up playing.
        const QString mp3 = wavfiles.path() + QStringLiteral("/wavfiles-a.mp3");
        QVERIFY(test_files::write(mp3, QByteArray("ID3\x03", 4) + QByteArray(400, '\x55')));
        audio_test::MemoryPanel panel;
        RecordingHandlers handlers(panel);
        dialogs::clear_shown();
        dialogs::queue_path(mp3);
        handlers.play();
        QCOMPARE(panel.status, QStringLiteral("笔录.录音播放中..."));
        QVERIFY(dialogs::shown().isEmpty());
        QCOMPARE(handlers.player().playing_count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "test_sound_player.moc"
