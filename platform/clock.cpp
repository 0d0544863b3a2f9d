/*
 * Keeps one process-wide fixed time, where an invalid QDateTime means the real clock, and a
 * registry of every SecondTimer that set_fixed and advance walk. On the real clock an active timer
 * runs its own QTimer. On a fixed clock its due_ is set one second past the fixed time when it
 * starts or the clock is fixed, and it moves on a second each time advance fires it.
 */
#include "platform/clock.h"

#include <QList>

namespace clock_source {

namespace {

QDateTime &fixed()
{
    static QDateTime when;
    return when;
}

QList<SecondTimer *> &timers()
{
    static QList<SecondTimer *> all;
    return all;
}

} // namespace

QDateTime now()
{
    return fixed().isValid() ? fixed() : QDateTime::currentDateTime();
}

void set_fixed(const QDateTime &when)
{
    fixed() = when;
    for (SecondTimer *t : timers())
        t->follow_clock();
}

void advance(qint64 milliseconds)
{
    if (!fixed().isValid() || milliseconds < 0)
        return;
    const QDateTime target = fixed().addMSecs(milliseconds);
    for (;;) {
        // Looked up afresh each time: a slot may start, stop or delete timers.
        SecondTimer *next = nullptr;
        for (SecondTimer *t : timers()) {
            // Inactive timers are passed over whatever their stale due_; among timers due at the
            // same moment the one registered first wins, since only a strictly earlier due_
            // replaces next.
            if (t->active_ && t->due_ <= target && (!next || t->due_ < next->due_))
                next = t;
        }
        if (!next)
            break;
        fixed() = next->due_;
        // Rescheduled before emitting, so a slot that calls start() or stop() on this timer
        // overrides it; with due 10:00:01 and a target 2.5 s past 10:00:01 it fires at :01, :02
        // and :03.
        next->due_ = next->due_.addMSecs(1000);
        emit next->timeout();
        if (!fixed().isValid())
            return; // a slot went back to the real clock
    }
    fixed() = target;
}

SecondTimer::SecondTimer(QObject *parent) : QObject(parent)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &SecondTimer::timeout);
    timers().append(this);
}

SecondTimer::~SecondTimer()
{
    timers().removeOne(this);
}

void SecondTimer::start()
{
    active_ = true;
    due_ = QDateTime();
    follow_clock();
}

void SecondTimer::stop()
{
    active_ = false;
    timer_.stop();
}

void SecondTimer::follow_clock()
{
    if (!active_)
        return;
    if (fixed().isValid()) {
        timer_.stop();
        due_ = fixed().addMSecs(1000);
    } else if (!timer_.isActive()) {
        timer_.start();
    }
}

} // namespace clock_source
