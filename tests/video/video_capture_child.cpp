// Captures from SCRIVEL_VIDEO_FORMAT / SCRIVEL_VIDEO_DEVICE into the file
// named on the command line until it is killed. Prints "started" when the
// file exists and "frame" when the first frame is on disk.
#include "capture/video/video_recorder.h"

#include <QCoreApplication>

#include <cstdio>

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
    QObject::connect(&recorder, &capture::VideoRecorder::capture_ended, [&app] { app.exit(1); });
    if (!recorder.start_capture(QString::fromLocal8Bit(argv[1])))
        return 1;
    return app.exec();
}
