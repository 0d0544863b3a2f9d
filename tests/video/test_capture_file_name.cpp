/*
 * Checks three things about capture files. It checks the time text that names a capture, using a
 * table of start times. It checks that the full capture path is built inside the program folder's
 * BL directory. It checks how the video input is chosen from two environment variables. Each
 * expected string is compared whole, so any change to the naming format has to be made in these
 * rows as well.
 */
#include "capture/video/capture_file_name.h"
#include "capture/video/video_source.h"
#include "platform/paths.h"

#include "tests/support/test_files.h"

#include <QtTest>

class TestCaptureFileName : public QObject
{
    Q_OBJECT
private slots:
    void time_text_data();
    void time_text();
    void file_lies_in_bl();
    void source_from_environment();
};

// Each row pairs a start time with the exact expected name. Together the rows show the rules.
// Trailing zero units are dropped: 14:05:00 gives 14时5分 and midnight gives the date alone. A zero
// unit stays when a later unit is non-zero: 9:00:05 keeps 0分. No field is zero-padded: 9 o'clock
// is 9时, not 09时.
void TestCaptureFileName::time_text_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("text");
    const QDate day(2012, 3, 5);
    QTest::newRow("seconds") << QDateTime(day, QTime(14, 5, 30)) << QStringLiteral("2012年3月5日14时5分30秒");
    QTest::newRow("whole minute") << QDateTime(day, QTime(14, 5, 0)) << QStringLiteral("2012年3月5日14时5分");
    QTest::newRow("whole hour") << QDateTime(day, QTime(14, 0, 0)) << QStringLiteral("2012年3月5日14时");
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0, 0)) << QStringLiteral("2012年3月5日");
    QTest::newRow("nine o'clock") << QDateTime(day, QTime(9, 0, 0)) << QStringLiteral("2012年3月5日9时");
    QTest::newRow("zero minutes, some seconds")
        << QDateTime(day, QTime(9, 0, 5)) << QStringLiteral("2012年3月5日9时0分5秒");
    QTest::newRow("just after midnight") << QDateTime(day, QTime(0, 0, 1)) << QStringLiteral("2012年3月5日0时0分1秒");
    QTest::newRow("two-digit month and day")
        << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << QStringLiteral("2026年12月31日23时59分59秒");
}

void TestCaptureFileName::time_text()
{
    QFETCH(QDateTime, start);
    QFETCH(QString, text);
    QCOMPARE(capture::capture_time_text(start), text);
}

void TestCaptureFileName::file_lies_in_bl()
{
    // The expected path is home.path() joined with BL and the time text, so capture_file_path has
    // to resolve against the scoped program folder rather than a fixed location.
    test_files::ScopedProgramDir home;
    QCOMPARE(capture::capture_file_path(QDateTime(QDate(2012, 3, 5), QTime(14, 5, 30))),
             home.path() + QStringLiteral("/BL/2012年3月5日14时5分30秒.avi"));
}

void TestCaptureFileName::source_from_environment()
{
    // An unset format and an empty device both have to fall back to video4linux2 and /dev/video0,
    // so an empty string counts the same as a missing variable.
    qunsetenv("SCRIVEL_VIDEO_FORMAT");
    qputenv("SCRIVEL_VIDEO_DEVICE", "");
    capture::VideoSource source = capture::video_source_from_environment();
    QCOMPARE(source.format, QStringLiteral("video4linux2"));
    QCOMPARE(source.device, QStringLiteral("/dev/video0"));

    // Values that are set are used verbatim, even a filter expression in the device slot, as long
    // as the format is lavfi.
    qputenv("SCRIVEL_VIDEO_FORMAT", "lavfi");
    qputenv("SCRIVEL_VIDEO_DEVICE", "testsrc=size=640x480:rate=25");
    source = capture::video_source_from_environment();
    QCOMPARE(source.format, QStringLiteral("lavfi"));
    QCOMPARE(source.device, QStringLiteral("testsrc=size=640x480:rate=25"));
}

QTEST_GUILESS_MAIN(TestCaptureFileName)
#include "test_capture_file_name.moc"
