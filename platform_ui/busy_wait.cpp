#include "platform_ui/busy_wait.h"

#include "platform/waits.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

namespace waits {

void fixed_wait(int milliseconds)
{
    const int length = scaled(milliseconds);
    if (length <= 0)
        return;
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QDeadlineTimer deadline(length);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(10, deadline.remainingTime())));
    }
    if (gui)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace waits
