// Recording figures against the sound server named by PULSE_SERVER (the test
// server of scripts/services/audio.sh, or the desktop's own):
//   1. frames captured in 60 s against the 480,000 expected;
//   2. CPU of the recording process and memory growth per recorded second;
//   3. saving a 60-minute recording (57.6 MB) against copying a file as big.
// BENCH_AUDIO_SECONDS shortens the recording (default 60).
#include "capture/audio/audio_recorder.h"
#include "capture/audio/recording.h"
#include "capture/audio/wav_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

qint64 rss_bytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Plain read/write copy, flushed to disk like the save.
bool copy_and_sync(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = in.read(buffer.data(), buffer.size())) > 0;)
        if (out.write(buffer.constData(), n) != n)
            return false;
    out.flush();
    return ::fsync(out.handle()) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds =
        qEnvironmentVariableIsSet("BENCH_AUDIO_SECONDS") ? qEnvironmentVariableIntValue("BENCH_AUDIO_SECONDS") : 60;

    // 1 and 2: a real recording, the event loop otherwise idle.
    {
        capture::AudioRecorder recorder;
        recorder.set_format(1, 8000, 16);
        if (const Status started = recorder.start(); !started) {
            std::fprintf(stderr, "bench_audio: cannot record: %s\n", qPrintable(started.reason()));
            return 1;
        }
        const qint64 frames_at_start = recorder.captured_frames();
        const double cpu0 = cpu_seconds();
        const qint64 rss0 = rss_bytes();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
        app.exec();
        const double elapsed = wall.elapsed() / 1000.0;
        const double cpu = cpu_seconds() - cpu0;
        const qint64 rss = rss_bytes() - rss0;
        recorder.stop();
        const qint64 frames = recorder.captured_frames() - frames_at_start;
        const double expected = elapsed * 8000;
        std::printf("capture: %lld frames in %.3f s; expected %.0f (480,000 per 60 s); difference %.3f %%\n",
                    static_cast<long long>(frames), elapsed, expected, 100.0 * (double(frames) - expected) / expected);
        std::printf("cpu while recording: %.3f s in %.1f s = %.2f %% of one core\n", cpu, elapsed,
                    100.0 * cpu / elapsed);
        std::printf("memory growth: %.1f KB per recorded second (data alone 15.6 KB)\n",
                    double(rss) / 1024.0 / elapsed);
    }

    // 3: saving an hour, against copying a file as big on the same disk:
    // both flushed to disk, and the copy also as cp does it (copy_file, no
    // flush). Median of three rounds each.
    QTemporaryDir dir(QStringLiteral("bench_audio-XXXXXX")); // on the disk of the working folder
    capture::Recording hour;
    const QByteArray second(16000, '\x11');
    for (int i = 0; i < 3600; ++i)
        hour.append(second.constData(), second.size());
    const QString saved = dir.filePath(QStringLiteral("hour.wav"));
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> save_ms, copy_sync_ms, copy_ms;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(saved); // a new file, as the copies make
        ::sync();
        QElapsedTimer t;
        t.start();
        const Status r = capture::write_wav(saved, capture::WavFormat{}, hour);
        save_ms.push_back(t.nsecsElapsed() / 1e6);
        if (!r) {
            std::fprintf(stderr, "bench_audio: save failed: %s\n", qPrintable(r.reason()));
            return 1;
        }
        const QString synced = dir.filePath(QStringLiteral("copy-synced.wav"));
        QFile::remove(synced);
        ::sync();
        t.restart();
        copy_and_sync(saved, synced);
        copy_sync_ms.push_back(t.nsecsElapsed() / 1e6);
        const std::string plain = dir.filePath(QStringLiteral("copy.wav")).toStdString();
        std::filesystem::remove(plain);
        ::sync();
        t.restart();
        std::filesystem::copy_file(saved.toStdString(), plain);
        copy_ms.push_back(t.nsecsElapsed() / 1e6);
        ::sync();
    }
    std::printf("save 60 min (%lld bytes: temporary file, fdatasync, rename): %.0f ms\n",
                static_cast<long long>(QFile(saved).size()), median(save_ms));
    std::printf("copy same size, flushed to disk: %.0f ms -> ratio %.2f\n", median(copy_sync_ms),
                median(save_ms) / median(copy_sync_ms));
    std::printf("copy same size as cp does (copy_file, not flushed): %.0f ms -> ratio %.2f\n", median(copy_ms),
                median(save_ms) / median(copy_ms));
    return 0;
}
