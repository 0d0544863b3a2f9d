// The recording panel against the test sound server: a 440 Hz tone is played
// into the null sink, whose monitor is the default input.
#include "tests/audio/audio_test_support.h"
#include "tests/support/test_files.h"

#include "capture/audio/recording_handlers.h"
#include "capture/audio/recovery_file.h"
#include "platform/evidence_manifest.h"
#include "platform_ui/dialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace capture;
using audio_test::MemoryPanel;
using B = RecordingButton;

namespace {

// What examine measures in a saved file; every field is zero when the file does not parse.
struct Saved
{
    // Audio bytes divided by bytes per second.
    double seconds = 0;
    double frequency = 0;
    int sample_rate = 0;
    int channels = 0;
};

// A file that does not parse gives zero seconds, so every later length check fails on it.
Saved examine(const QString &path)
{
    const std::optional<WavData> wav = parse_wav(test_files::read(path));
    if (!wav)
        return {};
    return {double(wav->frames.size()) / wav->format.bytes_per_second(),
            audio_test::dominant_frequency(audio_test::samples_of(wav->frames)), wav->format.sample_rate,
            wav->format.channels};
}

} // namespace

// One tone feeder and one program folder serve all cases, while init gives each case a fresh panel
// and fresh handlers.
class TestRecordingPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir cache_;
    QTemporaryDir work_;
    // Created in initTestCase, after XDG_CACHE_HOME is set, and released in cleanupTestCase.
    std::unique_ptr<test_files::ScopedProgramDir> home_;
    std::unique_ptr<audio_test::ToneFeeder> tone_;
    std::unique_ptr<MemoryPanel> panel_;
    // Holds a reference to *panel_, so it must be destroyed first.
    std::unique_ptr<RecordingHandlers> handlers_;

    // Records until the recorder holds `seconds` of audio more than now; the
    // clock ticks as the timer would. Returns the wall time it took.
    double record_for(double seconds)
    {
        QElapsedTimer t;
        t.start();
        // The target is in frames at 8000 per second; for example, 3 s means 24000 frames beyond
        // the current count.
        const qint64 target = handlers_->recorder().captured_frames() + qint64(seconds * 8000);
        // The QTRY macro returns void on failure, so it sits in a lambda inside this
        // double-returning method. It also runs the event loop, which lets the one-second timer
        // tick.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(handlers_->recorder().captured_frames() >= target, 20000); }();
        return t.elapsed() / 1000.0;
    }

    QString save_as(const QString &name)
    {
        const QString path = paths::in_bl(name);
        // The path must be queued before stop_and_save opens the save dialog that reads it.
        dialogs::queue_path(path);
        handlers_->stop_and_save();
        return path;
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
        dialogs::set_scripted(true);
        home_ = std::make_unique<test_files::ScopedProgramDir>();
        QDir().mkpath(paths::bl_dir());
        // Plays the 440 Hz tone that the recordings capture.
        tone_ = std::make_unique<audio_test::ToneFeeder>(work_.path(), 440);
        QVERIFY(tone_->running());
    }

    void init()
    {
        // Each case counts only the boxes it caused itself.
        dialogs::clear_shown();
        panel_ = std::make_unique<MemoryPanel>();
        handlers_ = std::make_unique<RecordingHandlers>(*panel_);
    }

    void cleanup()
    {
        // The handlers go before the panel they refer to.
        handlers_.reset();
        panel_.reset();
    }

    void cleanupTestCase()
    {
        // Released in reverse order of creation, the feeder before the program folder.
        tone_.reset();
        home_.reset();
    }

    void recorded_tone_is_saved_with_its_pitch_and_length()
    {
        handlers_->open_panel();
        QVERIFY(panel_->panel_visible);
        handlers_->record();
        QElapsedTimer wall;
        wall.start();
        QCOMPARE(panel_->status, QStringLiteral("笔录.录音开始..."));
        QCOMPARE(panel_->elapsed, QStringLiteral("0:0:0"));
        QVERIFY(handlers_->clock_running());
        QVERIFY(!panel_->buttons[B::Record].enabled);
        QVERIFY(panel_->buttons[B::Pause].enabled && panel_->buttons[B::Pause].visible);
        QVERIFY(panel_->buttons[B::StopAndSave].enabled);
        // Hiding the panel does not stop the recording.
        handlers_->close_panel();
        QVERIFY(!panel_->panel_visible);
        record_for(3);
        const double recorded = wall.elapsed() / 1000.0;
        // The one-second timer has been ticking meanwhile.
        const int seconds = handlers_->clock().seconds();
        QVERIFY2(seconds >= 2 && seconds <= 4, qPrintable(panel_->elapsed));
        QCOMPARE(panel_->elapsed, QStringLiteral("0:0:%1").arg(seconds));
        // The slider runs one ahead of the seconds: 0:0:3 goes with slider 4.
        QCOMPARE(panel_->slider, 1 + seconds);

        const QString path = save_as(QStringLiteral("询问录音.wav"));
        // The last two statuses are the stop prompt and then the success line.
        QCOMPARE(panel_->statuses.mid(panel_->statuses.size() - 2),
                 (QStringList{QStringLiteral("录音停止！请选择保存录音笔录的文件名称..."),
                              QStringLiteral("笔录.录音保存成功...")}));
        QVERIFY(!handlers_->clock_running());
        QVERIFY(panel_->buttons[B::Record].enabled);
        QVERIFY(!panel_->buttons[B::Pause].enabled);
        QVERIFY(!panel_->buttons[B::Resume].enabled);
        QVERIFY(!panel_->buttons[B::StopAndSave].enabled);
        QVERIFY(dialogs::shown().isEmpty());

        const Saved s = examine(path);
        qInfo() << "recorded" << recorded << "s, file holds" << s.seconds << "s at" << s.frequency << "Hz";
        // Saved as 8000 Hz mono whatever the server delivers.
        QCOMPARE(s.sample_rate, 8000);
        QCOMPARE(s.channels, 1);
        QVERIFY2(std::abs(s.frequency - 440) <= 3, qPrintable(QString::number(s.frequency)));
        // The file length may differ from the wall time by at most 0.3 s.
        QVERIFY2(std::abs(s.seconds - recorded) <= 0.3, qPrintable(QString::number(s.seconds)));

        // The evidence list names it and the recovery copy is gone.
        QProcess check;
        check.setWorkingDirectory(paths::bl_dir());
        check.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("证据清单.sha256")});
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), 0);
        QVERIFY(check.readAllStandardOutput().contains("询问录音.wav: OK"));
        // A good save deletes the recovery copy.
        QVERIFY(QDir(RecoveryFile::folder()).entryList(QDir::Files).isEmpty());
    }

    void pause_leaves_no_audio_and_stops_the_clock()
    {
        handlers_->record();
        QElapsedTimer wall;
        wall.start();
        record_for(2);
        const double before_pause = wall.elapsed() / 1000.0;
        handlers_->pause();
        QCOMPARE(panel_->status, QStringLiteral("笔录.暂停录音..."));
        QVERIFY(!handlers_->clock_running());
        QVERIFY(!panel_->buttons[B::Pause].visible);
        QVERIFY(panel_->buttons[B::Resume].visible && panel_->buttons[B::Resume].enabled);
        const qint64 frames_at_pause = handlers_->recorder().captured_frames();
        QTest::qWait(3000); // the user's pause
        // Fewer than 4000 frames, half a second, may still arrive after the pause from buffered
        // audio.
        QVERIFY(handlers_->recorder().captured_frames() - frames_at_pause < 8000 / 2);
        QElapsedTimer after;
        after.start();
        handlers_->resume();
        QCOMPARE(panel_->status, QStringLiteral("笔录.继续录音..."));
        QVERIFY(handlers_->clock_running());
        QVERIFY(panel_->buttons[B::Pause].visible);
        QVERIFY(!panel_->buttons[B::Resume].visible);
        record_for(2);
        // Only the time before the pause and after the resume counts; the three seconds of pause
        // must not be in the file.
        const double active = before_pause + after.elapsed() / 1000.0;
        const Saved s = examine(save_as(QStringLiteral("paused.wav")));
        qInfo() << "active" << active << "s, file holds" << s.seconds << "s";
        QVERIFY2(std::abs(s.seconds - active) <= 0.3, qPrintable(QString::number(s.seconds)));
        QVERIFY(std::abs(s.frequency - 440) <= 3);
    }

    void second_recording_holds_only_the_new_audio()
    {
        handlers_->record();
        record_for(3);
        save_as(QStringLiteral("first.wav"));
        handlers_->record();
        QElapsedTimer wall;
        wall.start();
        // A new recording restarts the clock at zero.
        QCOMPARE(panel_->elapsed, QStringLiteral("0:0:0"));
        record_for(1);
        const double recorded = wall.elapsed() / 1000.0;
        const Saved s = examine(save_as(QStringLiteral("second.wav")));
        QVERIFY2(std::abs(s.seconds - recorded) <= 0.3, qPrintable(QString::number(s.seconds)));
    }

    void stop_while_paused_leaves_continue_in_place()
    {
        handlers_->record();
        handlers_->pause();
        // Saving while paused leaves 继续 shown but disabled.
        save_as(QStringLiteral("short.wav"));
        QVERIFY(!panel_->buttons[B::Pause].visible);
        QVERIFY(panel_->buttons[B::Resume].visible);
        QVERIFY(!panel_->buttons[B::Resume].enabled);
        // A new start enables both without swapping them: 继续 is the one
        // shown, and it resumes the running capture.
        handlers_->record();
        QVERIFY(panel_->buttons[B::Resume].visible && panel_->buttons[B::Resume].enabled);
        QVERIFY(!panel_->buttons[B::Pause].visible);
        handlers_->resume();
        QVERIFY(panel_->buttons[B::Pause].visible && !panel_->buttons[B::Resume].visible);
        const qint64 frames = handlers_->recorder().captured_frames();
        // Frames keep growing after resume, so the capture runs again.
        record_for(0.5);
        QVERIFY(handlers_->recorder().captured_frames() > frames);
        save_as(QStringLiteral("short.wav"));
    }

    void stop_at_once_gives_a_valid_file()
    {
        handlers_->record();
        const QString path = save_as(QStringLiteral("instant.wav"));
        const QByteArray bytes = test_files::read(path);
        // Even with almost no audio the file holds at least the 44-byte header and parses.
        QVERIFY(bytes.size() >= 44);
        QVERIFY(parse_wav(bytes).has_value());
        QCOMPARE(panel_->status, QStringLiteral("笔录.录音保存成功..."));
    }

    // An empty path from the dialog counts as a cancel: one box is shown and the recording stays
    // ready to save again.
    void cancelled_save_keeps_the_recording_for_a_second_try()
    {
        handlers_->record();
        record_for(1);
        dialogs::queue_path(QString());
        handlers_->stop_and_save();
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].text, QStringLiteral("没有输入WAV音频文件名称，请重新保存。"));
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提示："));
        QVERIFY(panel_->buttons[B::StopAndSave].enabled);
        QVERIFY(panel_->buttons[B::Record].enabled);
        // Still on disk for a crash in between.
        QCOMPARE(QDir(RecoveryFile::folder()).entryList(QDir::Files).size(), 1);
        // The retry still holds the full second recorded before the cancel.
        const Saved s = examine(save_as(QStringLiteral("retry.wav")));
        QVERIFY(s.seconds >= 1.0);
    }

    void evidence_list_that_cannot_be_written_is_reported()
    {
        // A folder where the list should be: it cannot be replaced.
        QFile::remove(evidence::manifest_path());
        // A folder under the evidence list's name stops the list from being replaced.
        QVERIFY(QDir().mkpath(evidence::manifest_path()));
        handlers_->record();
        record_for(0.5);
        const QString path = save_as(QStringLiteral("unlisted.wav"));
        // rmdir only succeeds on an empty folder, so nothing was written inside it.
        QVERIFY(QDir().rmdir(evidence::manifest_path()));
        QVERIFY(examine(path).seconds >= 0.5);
        // The audio is saved, and the status adds the failure to write the evidence list.
        QVERIFY2(panel_->status.startsWith(QStringLiteral("笔录.录音保存成功...但未能写入证据清单：")),
                 qPrintable(panel_->status));
    }

    // A save to a path whose parent is a plain file must fail, name that path in an error box, and
    // leave good.wav untouched.
    void failed_save_names_the_path_and_keeps_the_old_file()
    {
        const QString good = paths::in_bl(QStringLiteral("good.wav"));
        QVERIFY(test_files::write(good, "good file"));
        handlers_->record();
        record_for(1);
        // A folder that cannot exist: its parent is a plain file.
        const QString bad = good + QStringLiteral("/new.wav");
        // good.wav is a file, so nothing can be created below it.
        dialogs::queue_path(bad);
        handlers_->stop_and_save();
        QCOMPARE(dialogs::shown().size(), 1);
        QVERIFY(dialogs::shown()[0].text.contains(bad));
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("错误："));
        QVERIFY(!panel_->status.contains(QStringLiteral("保存成功")));
        QVERIFY(panel_->buttons[B::StopAndSave].enabled);
        // The failed save did not truncate or replace the existing file.
        QCOMPARE(test_files::read(good), QByteArray("good file"));
        // Saving over the good file replaces it without asking.
        dialogs::clear_shown();
        // Overwriting an existing file shows no question box.
        save_as(QStringLiteral("good.wav"));
        QVERIFY(dialogs::shown().isEmpty());
        QVERIFY(examine(good).seconds >= 1.0);
    }
};

// The cases need an event loop but no widgets.
QTEST_GUILESS_MAIN(TestRecordingPanel)
#include "test_recording_panel.moc"
