/*
 * Builds the status line from the window's status text and the current date and time. A one-second
 * timer, started in the constructor, rewrites status pane 0 with that line on each tick.
 */
#include "app/status_clock.h"

#include "app/window_values.h"
#include "platform/clock.h"

#include <QLabel>

QString status_line(const QString &status_text, const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QString time;
    // Trailing zero units are dropped: 9:30:00 gives "9时30分", 9:00:00 gives "9时", and midnight
    // gives no time at all.
    if (t.second() != 0)
        time = QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
    else if (t.minute() != 0)
        time = QStringLiteral("%1时%2分").arg(t.hour()).arg(t.minute());
    else if (t.hour() != 0)
        time = QStringLiteral("%1时").arg(t.hour());
    return status_text + QStringLiteral("              当前日期： ")
        + QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()) + QStringLiteral("    ") + time;
}

StatusClock::StatusClock(QLabel *pane, const WindowValues &values, QObject *parent)
    : QObject(parent), pane_(pane), values_(values)
{
    connect(&timer_, &clock_source::SecondTimer::timeout, this, &StatusClock::tick);
    timer_.start();
}

void StatusClock::tick()
{
    pane_->setText(status_line(values_.status_text, clock_source::now()));
}
