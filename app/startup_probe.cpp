#include "app/startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process (field 22 of
// /proc/self/stat, in clock ticks, against CLOCK_BOOTTIME).
double ms_since_process_start()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double start_ticks = fields[19].toDouble(); // field 22 overall
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now_ms = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    return now_ms - start_ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// User and system time of every thread of the process so far.
double cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// A field of /proc/self/smaps_rollup in kB: Rss counts every page of the
// shared libraries the process touched, Pss its share of them.
long memory_kb(const QByteArray &field)
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : rollup.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    return -1;
}

class FirstPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            const double since_start = ms_since_process_start();
            const double cpu = cpu_ms();
            std::printf("startup_ms %.1f cpu_ms %.1f rss_kb %ld pss_kb %ld\n", since_start, cpu, memory_kb("Rss"),
                        memory_kb("Pss"));
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

} // namespace

bool install_startup_probe(QObject *window)
{
    if (qEnvironmentVariableIsEmpty("SCRIVEL_STARTUP_PROBE"))
        return false;
    window->installEventFilter(new FirstPaint(window));
    return true;
}
