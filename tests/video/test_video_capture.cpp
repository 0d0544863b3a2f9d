// End-to-end captures from FFmpeg's lavfi test source, read back with ffprobe.
#include "capture/video/capture_file_name.h"
#include "capture/video/capture_marker.h"
#include "capture/video/video_commands.h"
#include "capture/video/video_messages.h"
#include "capture/video/video_preview.h"
#include "capture/video/video_recorder.h"
#include "platform/clock.h"
#include "platform/evidence_manifest.h"
#include "platform/paths.h"

#include "tests/support/test_files.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>

using capture::CaptureOutcome;
using capture::CaptureReport;

namespace {

// FFmpeg's synthetic source at 25 frames a second, so every frame lasts 1/25 s. The frame counts
// and durations that ffprobe reports can then be checked against exact arithmetic.
const capture::VideoSource test_source{QStringLiteral("lavfi"), QStringLiteral("testsrc=size=320x240:rate=25")};

// The capture area in memory.
struct MemoryPreview : capture::VideoPreview
{
    // Tracks whether the area is visible. show_preview and hide_preview are the only calls that
    // change it.
    bool shown = false;
    // Only non-null pictures are counted, so the null image used to clear the area on stop does
    // not raise the count.
    int pictures = 0;
    QImage picture;
    void show_preview() override { shown = true; }
    void hide_preview() override { shown = false; }
    void set_picture(const QImage &p) override
    {
        picture = p;
        if (!p.isNull())
            ++pictures;
    }
};

struct Probe
{
    QString codec;
    int width = 0;
    int height = 0;
    // The -1 defaults stay in place when ffprobe prints no such key, for example on a missing file
    // or a timeout. That keeps a "no answer" case apart from a real zero.
    int frames = -1;
    double duration = -1; // seconds, from the file's index and header
};

// ffprobe decodes every frame (-count_frames) and reports the stream.
Probe probe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
             QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_name,width,height,nb_read_frames,duration"), QStringLiteral("-of"),
             QStringLiteral("default=nw=1"), path});
    // If ffprobe hangs past 60 s or fails, standard output is empty and every field keeps its
    // default.
    p.waitForFinished(60000);
    Probe result;
    // With default=nw=1, ffprobe prints plain key=value lines with no section wrappers, so each
    // line is split at its first '='.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines) {
        const QString key = line.section(u'=', 0, 0);
        // section(u'=', 1) keeps everything after the first '=', so a value that itself contains
        // '=' still comes through whole.
        const QString value = line.section(u'=', 1);
        if (key == QLatin1String("codec_name"))
            result.codec = value;
        else if (key == QLatin1String("width"))
            result.width = value.toInt();
        else if (key == QLatin1String("height"))
            result.height = value.toInt();
        else if (key == QLatin1String("nb_read_frames"))
            result.frames = value.toInt();
        else if (key == QLatin1String("duration"))
            result.duration = value.toDouble();
    }
    return result;
}

// Runs sha256sum -c on the evidence manifest from inside BL, so the relative names in the manifest
// resolve there. On exit code 0 it returns the per-file report. On any failure it returns the
// output prefixed with "FAILED ", which callers test with startsWith or by counting ": OK" lines.
QByteArray sha256sum_check()
{
    QProcess p;
    p.setWorkingDirectory(paths::bl_dir());
    p.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("证据清单.sha256")});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("FAILED ") + p.readAll();
}

CaptureReport report_of(const QSignalSpy &spy, int index)
{
    // Each spy entry is the signal's argument list. The CaptureReport is argument 0 of
    // capture_ended.
    return spy.at(index).at(0).value<CaptureReport>();
}

// BL on a tmpfs of `size`, unmounted at the end.
struct ScopedSmallDisk
{
    // Mounts a size-limited tmpfs over BL. The mount needs privilege, so mounted stays false when
    // it fails and the test using this skips.
    explicit ScopedSmallDisk(const QByteArray &size)
    {
        QDir().mkpath(paths::bl_dir());
        mounted =
            ::mount("tmpfs", QFile::encodeName(paths::bl_dir()).constData(), "tmpfs", 0, ("size=" + size).constData())
            == 0;
    }
    // MS_REMOUNT changes the size limit in place and keeps the files already written.
    bool grow(const QByteArray &size)
    {
        return ::mount("tmpfs", QFile::encodeName(paths::bl_dir()).constData(), "tmpfs", MS_REMOUNT,
                       ("size=" + size).constData())
            == 0;
    }
    ~ScopedSmallDisk()
    {
        // MNT_DETACH unmounts lazily, so teardown goes through even if a file in BL is still open.
        if (mounted)
            ::umount2(QFile::encodeName(paths::bl_dir()).constData(), MNT_DETACH);
    }
    bool mounted = false;
};

} // namespace

class TestVideoCapture : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Clears any fixed time by passing an empty QDateTime, so a time fixed in one test does not
    // carry into the next.
    void cleanup() { clock_source::set_fixed(QDateTime()); }

    void menu_commands_capture_into_a_file_named_by_the_clock();
    void restarts_in_the_same_second_overwrite_nothing();
    void restart_ends_the_running_capture_cleanly();
    void stop_while_idle_does_nothing();
    void missing_device_is_reported_and_writes_nothing();
    void unwritable_bl_is_reported();
    void source_ending_early_keeps_the_file();
    void unknown_input_format_is_refused_at_once();
    void evidence_list_failure_is_reported();
    void killed_capture_is_listed_at_the_next_start();
    void full_disk_is_named_first_and_keeps_the_frames();

private:
    std::unique_ptr<test_files::ScopedProgramDir> home_;
};

void TestVideoCapture::init()
{
    home_.reset(); // its end points the program back at the real folder
    // Each test gets a new program folder, so BL starts absent. stop_while_idle_does_nothing
    // relies on this.
    home_ = std::make_unique<test_files::ScopedProgramDir>();
}

void TestVideoCapture::menu_commands_capture_into_a_file_named_by_the_clock()
{
    // A fixed clock makes the file name predictable. 14:05:30 on 5 March 2012 gives
    // 2012年3月5日14时5分30秒.avi.
    clock_source::set_fixed(QDateTime(QDate(2012, 3, 5), QTime(14, 5, 30)));
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    recorder.set_source(test_source);
    QSignalSpy status(&recorder, &capture::VideoRecorder::status_changed);
    QSignalSpy ended(&recorder, &capture::VideoRecorder::capture_ended);

    capture::start_video(preview, recorder);
    QVERIFY(preview.shown);
    QVERIFY(recorder.capturing());
    // Live pictures reach the window (a dozen a second), scaled to the control.
    QTRY_VERIFY_WITH_TIMEOUT(preview.pictures >= 20, 20000);
    // The live picture is delivered at the control's 165x100 even though the source is 320x240.
    QCOMPARE(preview.picture.size(), QSize(165, 100));
    const QString path = paths::in_bl(QStringLiteral("2012年3月5日14时5分30秒.avi"));
    // The first status message announces recording, with the full path of the new file.
    QCOMPARE(status.first().at(0).toString(), capture::video_messages::recording(path));

    capture::stop_video(preview, recorder);
    QVERIFY(!preview.shown);
    // Stopping clears the area with a null picture as well as hiding it.
    QVERIFY(preview.picture.isNull());
    QVERIFY(!recorder.capturing());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    const CaptureReport report = report_of(ended, 0);
    QCOMPARE(report.outcome, CaptureOutcome::Finished);
    QCOMPARE(report.path, path);
    QVERIFY(report.listed);
    QCOMPARE(status.last().at(0).toString(), capture::video_messages::saved(path));

    const Probe p = probe(path);
    QCOMPARE(p.codec, QStringLiteral("mjpeg"));
    QCOMPARE(p.width, 320);
    QCOMPARE(p.height, 240);
    // The recorder's own count of frames written has to match what ffprobe decodes from the
    // finished file, frame for frame.
    QCOMPARE(p.frames, report.frames_written);
    QVERIFY(p.frames >= 25);
    // The trailer gives the true duration: one frame every 1/25 s.
    QVERIFY2(qAbs(p.duration - p.frames / 25.0) < 0.05, qPrintable(QString::number(p.duration)));

    const QByteArray checked = sha256sum_check();
    // The finished file is listed in the manifest, and its hash matches what is on disk.
    QVERIFY2(checked.contains("2012年3月5日14时5分30秒.avi: OK"), checked.constData());
}

void TestVideoCapture::restarts_in_the_same_second_overwrite_nothing()
{
    // A link where the first capture would go: neither it nor its file is touched.
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    const QString outside = home_->filePath(QStringLiteral("outside.txt"));
    QVERIFY(test_files::write(outside, "not a capture"));
    // The link takes the base name that a 9:00:00 start produces (9时.avi), so even the first
    // capture has to choose another name.
    QVERIFY(QFile::link(outside, paths::in_bl(QStringLiteral("2012年3月5日9时.avi"))));

    clock_source::set_fixed(QDateTime(QDate(2012, 3, 5), QTime(9, 0, 0)));
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    recorder.set_source(test_source);
    QSignalSpy ended(&recorder, &capture::VideoRecorder::capture_ended);
    QSignalSpy first_frame(&recorder, &capture::VideoRecorder::first_frame_written);
    // Four starts in the same second. Report i is expected with suffix i+2: the first capture gets
    // -2, because the base name is taken, and the fourth gets -5.
    const int captures = 4;
    for (int i = 1; i <= captures; ++i) {
        capture::start_video(preview, recorder);
        // Waiting for each capture's first frame before the next start ensures each file gets at
        // least one frame. Each start also ends the capture already running.
        QTRY_COMPARE_WITH_TIMEOUT(first_frame.size(), i, 20000);
    }
    capture::stop_video(preview, recorder);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), captures, 20000);

    for (int i = 0; i < captures; ++i) {
        const CaptureReport r = report_of(ended, i);
        QCOMPARE(r.outcome, CaptureOutcome::Finished);
        QVERIFY2(r.path.endsWith(QStringLiteral("/BL/2012年3月5日9时-%1.avi").arg(i + 2)), qPrintable(r.path));
        QCOMPARE(probe(r.path).frames, r.frames_written);
    }
    QCOMPARE(test_files::read(outside), QByteArray("not a capture"));
    QVERIFY(QFileInfo(paths::in_bl(QStringLiteral("2012年3月5日9时.avi"))).isSymLink());
    const QByteArray checked = sha256sum_check();
    // Exactly four ": OK" lines: only the captures are listed, and the link is not.
    QVERIFY2(!checked.startsWith("FAILED") && checked.count(": OK") == captures, checked.constData());
}

void TestVideoCapture::restart_ends_the_running_capture_cleanly()
{
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    recorder.set_source(test_source);
    QSignalSpy ended(&recorder, &capture::VideoRecorder::capture_ended);
    QSignalSpy first_frame(&recorder, &capture::VideoRecorder::first_frame_written);

    clock_source::set_fixed(QDateTime(QDate(2012, 3, 5), QTime(14, 5, 30)));
    capture::start_video(preview, recorder);
    QTRY_VERIFY_WITH_TIMEOUT(first_frame.size() == 1, 20000);
    // Moving the clock one second forward gives the second start its own name without a suffix.
    // The restart ends the first capture, whose report arrives first.
    clock_source::set_fixed(QDateTime(QDate(2012, 3, 5), QTime(14, 5, 31)));
    capture::start_video(preview, recorder);
    // The area stays shown across a restart. Only stop_video hides it.
    QVERIFY(preview.shown);
    QTRY_VERIFY_WITH_TIMEOUT(first_frame.size() == 2, 20000);
    capture::stop_video(preview, recorder);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 20000);

    for (int i = 0; i < 2; ++i) {
        const CaptureReport r = report_of(ended, i);
        QCOMPARE(r.outcome, CaptureOutcome::Finished);
        const Probe p = probe(r.path);
        QCOMPARE(p.codec, QStringLiteral("mjpeg"));
        QCOMPARE(p.frames, r.frames_written);
        QVERIFY(p.frames >= 1);
    }
    QVERIFY(report_of(ended, 0).path.endsWith(QStringLiteral("14时5分30秒.avi")));
    QVERIFY(report_of(ended, 1).path.endsWith(QStringLiteral("14时5分31秒.avi")));
    // Both the capture that was cut short by the restart and the one stopped normally end up in
    // the manifest.
    QCOMPARE(sha256sum_check().count(": OK"), 2);
}

void TestVideoCapture::stop_while_idle_does_nothing()
{
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    recorder.set_source(test_source);
    QSignalSpy status(&recorder, &capture::VideoRecorder::status_changed);
    // Two stops in a row while idle. Neither may emit a status, and neither may create BL.
    capture::stop_video(preview, recorder);
    capture::stop_video(preview, recorder);
    QVERIFY(!preview.shown);
    QVERIFY(!recorder.capturing());
    QVERIFY(status.isEmpty());
    QVERIFY(!QDir(paths::bl_dir()).exists());
}

void TestVideoCapture::missing_device_is_reported_and_writes_nothing()
{
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    // A device node that does not exist makes the capture end with NoDevice instead of failing to
    // start.
    const QString device = QStringLiteral("/dev/video-none");
    recorder.set_source({QStringLiteral("video4linux2"), device});
    QSignalSpy status(&recorder, &capture::VideoRecorder::status_changed);
    QSignalSpy ended(&recorder, &capture::VideoRecorder::capture_ended);

    capture::start_video(preview, recorder);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QCOMPARE(report_of(ended, 0).outcome, CaptureOutcome::NoDevice);
    QCOMPARE(status.last().at(0).toString(), capture::video_messages::no_device(device));
    // The area stays up until the stop command, with no picture in it.
    QVERIFY(preview.shown);
    QVERIFY(preview.picture.isNull());
    QVERIFY(!recorder.capturing());
    // entryList on a BL that was never created is also empty, so this check passes whether or not
    // BL exists.
    QVERIFY(QDir(paths::bl_dir()).entryList(QDir::Files).isEmpty());
}

void TestVideoCapture::unwritable_bl_is_reported()
{
    // BL is a plain file: nothing can be created in it (whoever runs the test).
    QVERIFY(test_files::write(paths::bl_dir(), "not a folder"));
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    recorder.set_source(test_source);
    QSignalSpy status(&recorder, &capture::VideoRecorder::status_changed);
    QSignalSpy ended(&recorder, &capture::VideoRecorder::capture_ended);

    capture::start_video(preview, recorder);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    const CaptureReport report = report_of(ended, 0);
    QCOMPARE(report.outcome, CaptureOutcome::CannotWrite);
    // The report still carries the intended path even though nothing could be created there, and
    // the message names that path.
    QCOMPARE(status.last().at(0).toString(), capture::video_messages::cannot_write(report.path));
    QVERIFY(preview.picture.isNull());
}

void TestVideoCapture::source_ending_early_keeps_the_file()
{
    // A source that stops after one second, as an unplugged camera does.
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    // duration=1 makes the source end by itself after 25 frames (1 s at 25 fps). A source that
    // ends like this counts as Interrupted, not Finished.
    recorder.set_source({QStringLiteral("lavfi"), QStringLiteral("testsrc=size=320x240:rate=25:duration=1")});
    QSignalSpy status(&recorder, &capture::VideoRecorder::status_changed);
    QSignalSpy ended(&recorder, &capture::VideoRecorder::capture_ended);

    capture::start_video(preview, recorder);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    const CaptureReport report = report_of(ended, 0);
    QCOMPARE(report.outcome, CaptureOutcome::Interrupted);
    QCOMPARE(status.last().at(0).toString(), capture::video_messages::interrupted(report.path));
    QVERIFY(preview.shown);
    QVERIFY(preview.picture.isNull());
    QVERIFY(!recorder.capturing());
    // What came before the failure is kept, finished and listed.
    const Probe p = probe(report.path);
    QCOMPARE(p.frames, 25);
    QVERIFY(qAbs(p.duration - 1.0) < 0.05);
    QVERIFY(report.listed);
    QVERIFY(sha256sum_check().contains(": OK"));
}

void TestVideoCapture::unknown_input_format_is_refused_at_once()
{
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    recorder.set_source({QStringLiteral("no-such-format"), QStringLiteral("x")});
    QSignalSpy status(&recorder, &capture::VideoRecorder::status_changed);
    // An input format that FFmpeg does not know is rejected synchronously. start_capture returns
    // false, capturing stays off and exactly one status is emitted. That status is no_device with
    // the device string "x".
    QVERIFY(!recorder.start_capture(paths::in_bl(QStringLiteral("a.avi"))));
    QVERIFY(!recorder.capturing());
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toString(), capture::video_messages::no_device(QStringLiteral("x")));
}

void TestVideoCapture::evidence_list_failure_is_reported()
{
    // A folder where the list should be: the line cannot be written.
    QVERIFY(QDir().mkpath(evidence::manifest_path()));
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    recorder.set_source(test_source);
    QSignalSpy status(&recorder, &capture::VideoRecorder::status_changed);
    QSignalSpy ended(&recorder, &capture::VideoRecorder::capture_ended);
    QSignalSpy first_frame(&recorder, &capture::VideoRecorder::first_frame_written);

    const QString path = paths::in_bl(QStringLiteral("x.avi"));
    QVERIFY(recorder.start_capture(path));
    QTRY_VERIFY_WITH_TIMEOUT(first_frame.size() == 1, 20000);
    recorder.stop_capture();
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QCOMPARE(report_of(ended, 0).outcome, CaptureOutcome::Finished);
    // The capture itself still finishes cleanly. Only listed is false, and the last status says
    // the file was not listed.
    QVERIFY(!report_of(ended, 0).listed);
    QCOMPARE(status.last().at(0).toString(), capture::video_messages::not_listed(path));
}

void TestVideoCapture::killed_capture_is_listed_at_the_next_start()
{
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    const QString path = paths::in_bl(QStringLiteral("2012年3月5日14时.avi"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These are the same variable names that video_source_from_environment reads, so the child
    // captures from the lavfi source instead of a camera.
    env.insert(QStringLiteral("SCRIVEL_VIDEO_FORMAT"), QStringLiteral("lavfi"));
    env.insert(QStringLiteral("SCRIVEL_VIDEO_DEVICE"), QStringLiteral("testsrc=size=320x240:rate=25"));
    child.setProcessEnvironment(env);
    // VIDEO_CAPTURE_CHILD has to be defined at build time as a string literal: the path of a
    // program that captures into the file given as its argument.
    child.start(QStringLiteral(VIDEO_CAPTURE_CHILD), {path});
    QVERIFY(child.waitForStarted());

    // What is on disk while it runs: at least two seconds' worth. A capture
    // still running is not taken for a cut one.
    int before = 0;
    // The assignment inside the retried condition leaves before holding the count from the last
    // probe. Fifty frames is two seconds at 25 fps.
    QTRY_VERIFY_WITH_TIMEOUT((before = probe(path).frames) >= 50, 30000);
    QCOMPARE(child.state(), QProcess::Running);
    // A file that another running process is still writing must not be treated as cut short, so
    // recovery finds nothing yet.
    QVERIFY(capture::recover_cut_captures().empty());
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // No trailer, no index: the frames are read from the stream itself.
    const Probe cut = probe(path);
    QCOMPARE(cut.codec, QStringLiteral("mjpeg"));
    // Frames written between the last probe and the kill can only add to the count, so the cut
    // file has at least before frames.
    QVERIFY2(cut.frames >= before, qPrintable(QStringLiteral("%1 < %2").arg(cut.frames).arg(before)));
    const QByteArray cut_bytes = test_files::read(path);

    // The next start lists it and makes a copy with an index and a duration.
    const capture::CutCaptures found = capture::recover_cut_captures();
    QCOMPARE(found.listed, QStringList{path});
    QVERIFY(found.failures.isEmpty());
    // The copy with a rebuilt index sits beside the original under a suffixed name.
    QCOMPARE(found.copies, QStringList{paths::in_bl(QStringLiteral("2012年3月5日14时-重建索引.avi"))});
    // The cut original stays byte-for-byte unchanged, which keeps its listed hash valid.
    QCOMPARE(test_files::read(path), cut_bytes);
    const Probe copy = probe(found.copies.first());
    QCOMPARE(copy.frames, cut.frames);
    // A wider tolerance than a normal finish (0.1 s rather than 0.05 s), since the duration is
    // rebuilt from a cut stream.
    QVERIFY2(qAbs(copy.duration - copy.frames / 25.0) < 0.1, qPrintable(QString::number(copy.duration)));
    const QByteArray checked = sha256sum_check();
    QVERIFY2(checked.contains("14时.avi: OK") && checked.contains("14时-重建索引.avi: OK"), checked.constData());

    // Once only.
    QVERIFY(capture::recover_cut_captures().empty());
}

void TestVideoCapture::full_disk_is_named_first_and_keeps_the_frames()
{
    // A 1 MiB disk fills within seconds at 320x240 MJPEG. The capture has to end on its own, well
    // within the 60 s wait.
    ScopedSmallDisk disk("1m");
    if (!disk.mounted)
        QSKIP("needs a tmpfs (run as root)");
    MemoryPreview preview;
    capture::VideoRecorder recorder(&preview);
    recorder.set_source(test_source);
    QSignalSpy status(&recorder, &capture::VideoRecorder::status_changed);
    QSignalSpy ended(&recorder, &capture::VideoRecorder::capture_ended);

    const QString path = paths::in_bl(QStringLiteral("x.avi"));
    QVERIFY(recorder.start_capture(path));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 60000);
    const CaptureReport report = report_of(ended, 0);
    QCOMPARE(report.outcome, CaptureOutcome::Interrupted);
    // The report's status keeps the cause, so callers can tell a full disk apart from a source
    // that stopped.
    QVERIFY(report.status.failed_with(ErrorKind::DiskFull));
    const QString text = status.last().at(0).toString();
    QVERIFY2(text.startsWith(capture::video_messages::interrupted_disk_full(path)), qPrintable(text));
    // The manifest lives on the same full disk, so listing may also fail. The message gains the
    // and_not_listed ending exactly when listed is false.
    QCOMPARE(report.listed, !text.endsWith(capture::video_messages::and_not_listed()));
    // Every frame written is in the file, and no torn one after them.
    QVERIFY(report.frames_written > 0);
    // The frame count matches exactly, so no partly written frame follows the last complete one.
    QCOMPARE(probe(path).frames, report.frames_written);

    // Room again: the next start lists it, with a copy that has its index.
    QVERIFY(disk.grow("8m"));
    const capture::CutCaptures found = capture::recover_cut_captures();
    QCOMPARE(found.listed, QStringList{path});
    QCOMPARE(found.copies.size(), 1);
    QCOMPARE(probe(found.copies.first()).frames, report.frames_written);
    // Two ": OK" lines: the cut original and its indexed copy.
    QCOMPARE(sha256sum_check().count(": OK"), 2);
}

QTEST_GUILESS_MAIN(TestVideoCapture)
#include "test_video_capture.moc"
