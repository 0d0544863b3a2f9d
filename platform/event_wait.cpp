/*
 * Runs slow work or a fixed pause; on the application's thread a nested event loop keeps serving
 * everything but user input until it is done, and the busy indicator shows meanwhile. Off that
 * thread both simply block. The show and hide pointers are shared and swapped under a mutex. Each
 * Busy copies them when built, so its hide pairs with the show it called even if they are replaced
 * meanwhile.
 */
#include "platform/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <memory>

namespace waits {
namespace {

struct Indicator
{
    void (*show)() = nullptr;
    void (*hide)() = nullptr;
};

QMutex indicator_mutex;
Indicator &indicator()
{
    static Indicator i;
    return i;
}

bool on_ui_thread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Shows the busy indicator for its lifetime.
class Busy
{
public:
    Busy()
    {
        QMutexLocker lock(&indicator_mutex);
        used_ = indicator();
        lock.unlock();
        if (used_.show)
            used_.show();
    }
    ~Busy()
    {
        if (used_.hide)
            used_.hide();
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    Indicator used_;
};

} // namespace

void run_off_ui_thread(const std::function<void()> &work)
{
    if (!on_ui_thread()) {
        work();
        return;
    }
    Busy busy;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued, so the quit arrives as an event in this loop; thread->wait() afterwards ensures the
    // thread has fully ended before the unique_ptr deletes it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // Events posted by input devices wait until the work is over.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}

void pause(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (!on_ui_thread()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    Busy busy;
    // Taken before the loop runs; if the loop returns with 120 of 500 ms left, the msleep below
    // covers those 120 ms.
    const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A loop ends early when the application is ending: the pause still lasts.
    if (!deadline.hasExpired())
        QThread::msleep(static_cast<unsigned long>(deadline.remainingTime()));
}

void set_busy_indicator(void (*show)(), void (*hide)())
{
    QMutexLocker lock(&indicator_mutex);
    indicator() = {show, hide};
}

} // namespace waits
