#include "waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

namespace waits {

namespace {
double &scale()
{
    static double s = 1.0;
    return s;
}
} // namespace

void fixed_wait(int milliseconds)
{
    const int length = static_cast<int>(milliseconds * scale());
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

void set_scale(double s)
{
    scale() = s;
}

} // namespace waits
