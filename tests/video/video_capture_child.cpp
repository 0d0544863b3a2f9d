// Captures from SCRIVEL_VIDEO_FORMAT / SCRIVEL_VIDEO_DEVICE into the file
// named on the command line until it is killed, or until a line (or the end)
// arrives on standard input, which stops it cleanly. Prints "started" when the
// file exists and "frame" when the first frame is on disk.
#include "capture/video/video_recorder.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: video_capture_child FILE.avi\n");
        return 2;
    }
    capture::VideoRecorder recorder(nullptr);
    QObject::connect(&recorder, &capture::VideoRecorder::capture_started, [] {
        std::printf("started\n");
        std::fflush(stdout);
    });
    QObject::connect(&recorder, &capture::VideoRecorder::first_frame_written, [] {
        std::printf("frame\n");
        std::fflush(stdout);
    });
    QObject::connect(&recorder, &capture::VideoRecorder::capture_ended, [&app](const capture::CaptureReport &r) {
        app.exit(r.outcome == capture::CaptureOutcome::Finished ? 0 : 1);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0 || c == '\n') {
            input.setEnabled(false);
            recorder.stop_capture();
        }
    });
    if (!recorder.start_capture(QString::fromLocal8Bit(argv[1])))
        return 1;
    return app.exec();
}
