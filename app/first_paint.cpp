/*
 * Puts a task off until a window's first Paint event. FirstPaint is a child of the window and
 * filters its events; on the first paint it posts the task through a zero-delay timer tied to the
 * window, then removes its filter and deletes itself.
 */
#include "app/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<void()> task) : QObject(window), task_(std::move(task)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Because the timer is tied to watched, the task is dropped if the window is destroyed
            // before it runs.
            QTimer::singleShot(0, watched, std::move(task_));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> task_;
};

} // namespace

void after_first_paint(QWidget *window, std::function<void()> task)
{
    window->installEventFilter(new FirstPaint(window, std::move(task)));
}
