// Video capture figures, from FFmpeg's test source at 640 x 480, 25 fps:
//  - a 20-second capture through the main window's menu command: frames in
//    the file against frames the source offered, and the CPU time of the
//    program, next to the same capture done by the ffmpeg command-line tool
//    in the same run;
//  - the time from the menu command to the first frame on disk.
//
//   bench_video [seconds] [starts] [rounds]
//
// Uses the display in DISPLAY, or the offscreen platform when there is none.

#include "app/main_window.h"
#include "capture/video/video_recorder.h"
#include "platform/paths.h"
#include "resources/init_resources.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

const char *const source = "testsrc=size=640x480:rate=25";
constexpr int rate = 25;

double cpu_seconds(const rusage &u)
{
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double self_cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpu_seconds(u);
}

int count_frames(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
             QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(120000);
    return p.readAllStandardOutput().trimmed().toInt();
}

// The same capture by the ffmpeg tool: read at the source's own pace (-re,
// as a camera delivers), same encoder, quantiser and picture format.
double ffmpeg_cpu(const QString &out, int seconds, int *frames)
{
    const QByteArray out_bytes = out.toLocal8Bit();
    const QByteArray duration = QByteArray::number(seconds);
    std::vector<const char *> args = {"ffmpeg",   "-hide_banner",
                                      "-nostats", "-loglevel",
                                      "error",    "-re",
                                      "-f",       "lavfi",
                                      "-i",       source,
                                      "-t",       duration.constData(),
                                      "-c:v",     "mjpeg",
                                      "-q:v",     "3",
                                      "-pix_fmt", "yuvj420p",
                                      "-threads", "1",
                                      "-y",       out_bytes.constData(),
                                      nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, const_cast<char *const *>(args.data()), environ) != 0)
        return -1;
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    *frames = count_frames(out);
    return cpu_seconds(u);
}

// Runs the event loop until `done` holds, at most bound_ms; wakes for every
// signal of the recorder.
template <typename Done>
bool run_until(capture::VideoRecorder &recorder, Done done, int bound_ms)
{
    QEventLoop loop;
    QTimer::singleShot(bound_ms, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(&recorder, &capture::VideoRecorder::first_frame_written, &loop, check, Qt::QueuedConnection);
    QObject::connect(&recorder, &capture::VideoRecorder::capture_ended, &loop, check, Qt::QueuedConnection);
    if (!done())
        loop.exec();
    return done();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SCRIVEL_VIDEO_FORMAT", "lavfi");
    qputenv("SCRIVEL_VIDEO_DEVICE", source);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    init_resources();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int starts = argc > 2 ? std::atoi(argv[2]) : 10;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;

    QTemporaryDir home;
    paths::set_program_dir(home.path());
    MainWindow window;
    window.show();
    auto *start = window.findChild<QAction *>(QStringLiteral("actionStartVideo"));
    auto *stop = window.findChild<QAction *>(QStringLiteral("actionStopVideo"));
    capture::VideoRecorder &recorder = window.video_recorder();

    // 1. Menu command to first frame on disk.
    std::vector<double> latencies;
    int first_frames = 0;
    int ends = 0;
    capture::CaptureReport last_report;
    QObject::connect(&recorder, &capture::VideoRecorder::first_frame_written, [&] { ++first_frames; });
    QObject::connect(&recorder, &capture::VideoRecorder::capture_ended, [&](const capture::CaptureReport &r) {
        ++ends;
        last_report = r;
    });
    for (int i = 0; i < starts; ++i) {
        const int frames_before = first_frames;
        const int ends_before = ends;
        QElapsedTimer t;
        t.start();
        start->trigger();
        if (!run_until(
                recorder, [&] { return first_frames > frames_before; }, 20000)) {
            std::printf("no first frame\n");
            return 1;
        }
        latencies.push_back(t.nsecsElapsed() / 1e6);
        stop->trigger();
        run_until(
            recorder, [&] { return ends > ends_before; }, 20000);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("menu command to first frame on disk: median %.1f ms, max %.1f ms (%d starts)\n",
                latencies[latencies.size() / 2], latencies.back(), starts);

    // 2. Captures of `seconds` through the menu, each followed by the same
    // capture by the ffmpeg tool, so that both meet the same load on the
    // machine.
    double our_total = 0, our_seconds = 0, their_total = 0, their_seconds = 0;
    for (int round = 1; round <= rounds; ++round) {
        const int frames_before = first_frames;
        const int ends_before = ends;
        const double cpu_before = self_cpu();
        start->trigger();
        run_until(
            recorder, [&] { return first_frames > frames_before; }, 20000);
        QElapsedTimer since_first;
        since_first.start();
        double elapsed = 0;
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, stop, [&] {
            elapsed = since_first.nsecsElapsed() / 1e9;
            stop->trigger();
        });
        run_until(
            recorder, [&] { return ends > ends_before; }, (seconds + 60) * 1000);
        const double our_cpu = self_cpu() - cpu_before;
        const capture::CaptureReport report = last_report;
        const int in_file = count_frames(report.path);
        // The source offers a frame every 1/rate s from the first one on.
        const int offered = static_cast<int>(elapsed * rate) + 1;
        std::printf("round %d scrivel: %.2f s captured, %d frames offered in that time, %d read, %d written, "
                    "%d in the file; CPU %.2f s (%.1f %% of one core)\n",
                    round, elapsed, offered, static_cast<int>(report.frames_read),
                    static_cast<int>(report.frames_written), in_file, our_cpu, 100 * our_cpu / elapsed);

        int ffmpeg_frames = 0;
        const double their_cpu = ffmpeg_cpu(home.filePath(QStringLiteral("ffmpeg.avi")), seconds, &ffmpeg_frames);
        std::printf("round %d ffmpeg tool: %d s, %d frames in the file; CPU %.2f s (%.1f %% of one core)\n", round,
                    seconds, ffmpeg_frames, their_cpu, 100 * their_cpu / seconds);
        our_total += our_cpu;
        our_seconds += elapsed;
        their_total += their_cpu;
        their_seconds += seconds;
    }
    std::printf("CPU ratio scrivel / ffmpeg (per second captured, %d rounds): %.2f\n", rounds,
                (our_total / our_seconds) / (their_total / their_seconds));
    return 0;
}
