// Records from the default input until it is killed; says "recording" on
// standard output once capture runs. The crash-recovery test kills it -9.
#include "capture/audio/audio_recorder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scrivel")); // the program's cache folder
    capture::AudioRecorder recorder;
    recorder.set_format(1, 8000, 16);
    if (const Status started = recorder.start(); !started) {
        std::fprintf(stderr, "record_until_killed: %s\n", qPrintable(started.reason()));
        return 1;
    }
    std::printf("recording\n");
    std::fflush(stdout);
    return app.exec();
}
