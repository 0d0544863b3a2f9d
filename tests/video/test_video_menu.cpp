// The two "视频录像" commands on the real main window, capturing from the
// lavfi test source.
#include "app/main_window.h"

#include "capture/video/capture_marker.h"
#include "capture/video/video_recorder.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"

#include "tests/support/test_files.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

// The two private slots are run in order by the QtTest main at the end; each builds its own
// window.
class TestVideoMenu : public QObject
{
    Q_OBJECT
private slots:
    void start_shows_the_live_picture_and_stop_saves();
    void capture_cut_short_is_named_at_the_next_start();
};

// Starts a capture, checks that the preview shows live frames and is drawn above its siblings,
// then stops it and checks the saved file.
void TestVideoMenu::start_shows_the_live_picture_and_stop_saves()
{
    // The lavfi test pattern stands in for a camera, so the test needs no capture hardware.
    qputenv("SCRIVEL_VIDEO_FORMAT", "lavfi");
    qputenv("SCRIVEL_VIDEO_DEVICE", "testsrc=size=320x240:rate=25");
    test_files::ScopedProgramDir home;
    // With the clock fixed at 14:00 on 5 March 2012, the file name is known in advance:
    // 2012年3月5日14时.avi in the BL folder.
    clock_source::set_fixed(QDateTime(QDate(2012, 3, 5), QTime(14, 0, 0)));
    MainWindow w;
    w.show();
    auto *control = w.findChild<QWidget *>(QStringLiteral("videoPreview"));
    auto *frame = w.findChild<QLabel *>(QStringLiteral("videoFrameLabel"));
    auto *picture = w.findChild<QLabel *>(QStringLiteral("videoPicture"));
    auto *start = w.findChild<QAction *>(QStringLiteral("actionStartVideo"));
    auto *stop = w.findChild<QAction *>(QStringLiteral("actionStopVideo"));
    // If any control is missing the test ends here, before it dereferences a null pointer.
    QVERIFY(control && frame && picture && start && stop);
    QVERIFY(control->isHidden());
    QVERIFY(frame->isHidden());
    QCOMPARE(control->geometry(), QRect(847, 8, 165, 100));
    // The frame wraps the preview with margins of 8 on the left and top and 7 on the right and
    // bottom: 839+8=847, and 847+165=1012, seven short of 839+180=1019.
    QCOMPARE(frame->geometry(), QRect(839, 0, 180, 115));
    QCOMPARE(control->accessibleName(), QStringLiteral("视频预览"));
    QCOMPARE(picture->accessibleName(), QStringLiteral("视频画面"));

    // The spy is attached before the start, so a capture_ended signal from any point of the run is
    // counted.
    QSignalSpy ended(&w.video_recorder(), &capture::VideoRecorder::capture_ended);
    start->trigger();
    QVERIFY(control->isVisible());
    QVERIFY(frame->isVisible());
    // Above the pages and panels it overlaps.
    const QWidgetList siblings = control->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Qt keeps a raised widget at the end of its parent's child list, so being last means it is
    // drawn on top.
    QCOMPARE(siblings.last(), control);
    QTRY_VERIFY_WITH_TIMEOUT(!picture->pixmap().isNull(), 20000);
    // The picture is scaled to the 165×100 control rather than the 320×240 source.
    QCOMPARE(picture->pixmap().size(), QSize(165, 100));
    const QString path = paths::in_bl(QStringLiteral("2012年3月5日14时.avi"));
    QTRY_COMPARE_WITH_TIMEOUT(w.values().status_text, QStringLiteral(" 正在录像取证：") + path, 20000);

    stop->trigger();
    QVERIFY(control->isHidden());
    QVERIFY(frame->isHidden());
    // The capture ends asynchronously after the stop, so the check waits for the signal before
    // reading the final status.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QCOMPARE(w.values().status_text, QStringLiteral(" 录像已保存：") + path);
    QVERIFY(QFileInfo(path).size() > 0);
    clock_source::set_fixed(QDateTime());
}

// With duration=1 the source runs dry after one second, so the capture ends without a stop
// command.
void TestVideoMenu::capture_cut_short_is_named_at_the_next_start()
{
    qputenv("SCRIVEL_VIDEO_FORMAT", "lavfi");
    qputenv("SCRIVEL_VIDEO_DEVICE", "testsrc=size=320x240:rate=25:duration=1");
    test_files::ScopedProgramDir home;
    const QString path = paths::in_bl(QStringLiteral("2012年3月5日14时.avi"));
    {
        MainWindow w;
        QSignalSpy ended(&w.video_recorder(), &capture::VideoRecorder::capture_ended);
        w.video_recorder().start_capture(path);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    }
    // As a kill during the capture leaves it: the marker beside the file.
    QVERIFY(test_files::write(capture::CaptureMarker::marker_path(path), QByteArray()));

    dialogs::ScopedScripted scripted;
    // The start-up recovery finds the marker and reports the file once, naming the cut file and
    // its copy with a rebuilt index.
    recover_cut_captures_at_start();
    QCOMPARE(dialogs::shown().size(), 1);
    QCOMPARE(dialogs::shown().first().title, QStringLiteral("提示："));
    const QString text = dialogs::shown().first().text;
    QVERIFY2(text.contains(path) && text.contains(QStringLiteral("14时-重建索引.avi")), qPrintable(text));
    // A second pass shows no new dialog, because a capture that has been dealt with is not
    // reported again.
    recover_cut_captures_at_start();
    QCOMPARE(dialogs::shown().size(), 1);
}

QTEST_MAIN(TestVideoMenu)
#include "test_video_menu.moc"
