/*
 * Runs blocking work on a temporary thread while a local event loop keeps the user-interface
 * thread handling events other than input until the thread finishes.
 */
#include "net/transfer_wait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <memory>

namespace net {

void run_transfer(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Off the application's thread, or without an application, there is no loop to keep serving,
    // so the work runs inline.
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    const bool gui = qobject_cast<QGuiApplication *>(app) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));

    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued, so a thread that finishes before exec starts still posts its quit to the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // Events posted by input devices wait until the transfer is over.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();

    if (gui)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace net
