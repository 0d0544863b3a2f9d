// Captures from SCRIVEL_VIDEO_FORMAT / SCRIVEL_VIDEO_DEVICE into the file
// named on the command line (a file in <program folder>/BL) until it is
// killed, or until a line (or the end) arrives on standard input, which stops
// it cleanly. Prints "started" when the file exists, "frame" when the first
// frame is on disk, "status <text>" for each status line and
// "ended <outcome> <frames written> <path>" for each capture.
//   video_capture_child FILE.avi [CAPTURES]  CAPTURES > 1: starts again into
//       the same name as soon as a frame is on disk, then stops after the last
//   video_capture_child --recover HOME       the start-up look for cut captures
#include "capture/video/capture_marker.h"
#include "capture/video/video_messages.h"
#include "capture/video/video_recorder.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int recover(const QString &home)
{
    paths::set_program_dir(home);
    const capture::CutCaptures cut = capture::recover_cut_captures();
    if (!cut.empty())
        say(capture::video_messages::cut_captures(cut.listed, cut.copies, cut.failures));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--recover"))
        return recover(arguments[1]);
    if (arguments.isEmpty() || arguments.size() > 2) {
        std::fprintf(stderr, "usage: video_capture_child FILE.avi [CAPTURES] | --recover HOME\n");
        return 2;
    }
    const QString path = QFileInfo(arguments[0]).absoluteFilePath();
    paths::set_program_dir(QFileInfo(path).dir().absolutePath() + QStringLiteral("/.."));
    const int captures = arguments.size() == 2 ? arguments[1].toInt() : 1;

    capture::VideoRecorder recorder(nullptr);
    int started = 1;
    int ended = 0;
    bool all_finished = true;
    QObject::connect(&recorder, &capture::VideoRecorder::capture_started, [] { say(QStringLiteral("started")); });
    QObject::connect(&recorder, &capture::VideoRecorder::first_frame_written, [&] {
        say(QStringLiteral("frame"));
        if (started < captures) {
            ++started;
            recorder.start_capture(path);
        } else if (captures > 1) {
            recorder.stop_capture();
        }
    });
    QObject::connect(&recorder, &capture::VideoRecorder::status_changed,
                     [](const QString &text) { say(QStringLiteral("status") + text); });
    QObject::connect(&recorder, &capture::VideoRecorder::capture_ended, [&](const capture::CaptureReport &r) {
        say(QStringLiteral("ended %1 %2 %3").arg(static_cast<int>(r.outcome)).arg(r.frames_written).arg(r.path));
        all_finished = all_finished && r.outcome == capture::CaptureOutcome::Finished;
        if (++ended == started && !recorder.capturing())
            app.exit(all_finished ? 0 : 1);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0 || c == '\n') {
            input.setEnabled(false);
            recorder.stop_capture();
        }
    });
    if (!recorder.start_capture(path))
        return 1;
    return app.exec();
}
