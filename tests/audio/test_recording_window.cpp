// The recording panel's widgets on the main window reach the recording
// handlers: no sound server here, so 录音 must say so and change nothing.
#include "app/main_window.h"
#include "capture/audio/recovery_file.h"
#include "capture/audio/wav_file.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"

#include "tests/support/test_files.h"
#include "tests/support/widgets.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

// Each test drives the real MainWindow, and the recording panel is reached through findChild by
// object name, so renaming a widget in the window breaks these lookups before any click happens.
class TestRecordingWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // A socket path that cannot exist means any connection to the PulseAudio server fails, so
        // starting a recording must fail the same way on every machine.
        qputenv("PULSE_SERVER", "unix:/nonexistent/scrivel-test");
        init_resources();
        // The program folder is the temporary directory, which QTemporaryDir removes when the test
        // object goes away.
        paths::set_program_dir(dir_.path());
        // Later checks depend on this. They feed answers with dialogs::queue_path and read what
        // was shown with dialogs::shown().
        dialogs::set_scripted(true);
    }

    void panel_buttons_reach_the_handlers()
    {
        MainWindow w;
        auto *panel = w.findChild<QWidget *>(QStringLiteral("recordingPanel"));
        auto *record = w.findChild<QPushButton *>(QStringLiteral("recordButton"));
        auto *play = w.findChild<QPushButton *>(QStringLiteral("playButton"));
        QVERIFY(panel && record && play);
        // The accessible names are compared as exact strings, so a change to the button label text
        // must be mirrored here.
        QCOMPARE(record->accessibleName(), QStringLiteral("录音"));
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("stopAndSaveButton"))->accessibleName(),
                 QStringLiteral("停止保存"));

        // The window must be shown before the panel can report isVisible() as true.
        w.show();
        QVERIFY(test_support::trigger(w, "actionOpenRecording"));
        QVERIFY(panel->isVisible());

        // The list is cleared first so the count of 1 counts only the dialog that comes from this
        // click.
        dialogs::clear_shown();
        record->click();
        QCOMPARE(dialogs::shown().size(), 1);
        QVERIFY(dialogs::shown()[0].text.startsWith(QStringLiteral("无法开始录音：")));
        // Record still enabled and pause still disabled show that the failed start left the panel
        // in its idle state.
        QVERIFY(record->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("pauseRecordingButton"))->isEnabled());

        dialogs::clear_shown();
        // The queued path answers the file dialog that play opens. The test then expects that path
        // in values().recording_path and exactly one dialog.
        dialogs::queue_path(QStringLiteral("/tmp/RECORD.WAV"));
        play->click();
        QCOMPARE(w.values().recording_path, QStringLiteral("/tmp/RECORD.WAV"));
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提 示："));

        // Closing through the menu action, not the widget, checks that the action hides the same
        // panel that was opened.
        QVERIFY(test_support::trigger(w, "actionCloseRecording"));
        QVERIFY(panel->isHidden());
    }

    // The start-up message names what was rescued and what was set aside.
    void start_up_message_names_rescued_and_damaged_files()
    {
        QTemporaryDir cache;
        // The cache folder is set before RecoveryFile::folder() is asked for, and it is unset at
        // the end so later tests do not see it.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QString folder = capture::RecoveryFile::folder();
        QVERIFY(QDir().mkpath(folder));
        // A header declaring 4 data bytes followed by exactly 4 bytes makes a WAV whose sizes
        // agree, so it is the file expected to be rescued.
        QVERIFY(test_support::write(folder + QStringLiteral("/recording-20260713-090000-7.wav"),
                                    capture::wav_header({}, 4) + QByteArray(4, '\0')));
        // These bytes are not a WAV, so this file is expected under damaged_folder() with its name
        // unchanged.
        QVERIFY(test_support::write(folder + QStringLiteral("/recording-20260713-090001-7.wav"), "random bytes"));
        dialogs::clear_shown();
        recover_unsaved_recordings_at_start();
        QCOMPARE(dialogs::shown().size(), 1);
        const QString text = dialogs::shown()[0].text;
        // The date and time in the recovery name reappear with the leading zeros dropped. For
        // example, 090000 becomes 9.00.00.
        QVERIFY2(text.contains(paths::in_bl(QStringLiteral("未保存录音-2026.7.13-9.00.00.wav"))), qPrintable(text));
        QVERIFY2(
            text.contains(capture::RecoveryFile::damaged_folder() + QStringLiteral("/recording-20260713-090001-7.wav")),
            qPrintable(text));
        qunsetenv("XDG_CACHE_HOME");
    }
};

QTEST_MAIN(TestRecordingWindow)
#include "test_recording_window.moc"
