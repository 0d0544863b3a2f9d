/*
 * Runs fixed, scaled pauses and installs the show and hide callbacks that put up the busy cursor
 * for every wait.
 */
#include "platform_ui/busy_wait.h"

#include "platform/event_wait.h"
#include "platform/waits.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace waits {
namespace {

bool with_windows()
{
    // The cursor calls need a QGuiApplication; in an application without one, both callbacks do
    // nothing.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void show_busy_cursor()
{
    if (with_windows())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void hide_busy_cursor()
{
    if (with_windows())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

void fixed_wait(int milliseconds)
{
    install_busy_cursor();
    pause(scaled(milliseconds));
}

void install_busy_cursor()
{
    set_busy_indicator(show_busy_cursor, hide_busy_cursor);
}

} // namespace waits
