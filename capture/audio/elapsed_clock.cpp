/*
 * Counts recording time one second at a time, carrying seconds into minutes and minutes into
 * hours, and formats it as unpadded h:m:s.
 */
#include "capture/audio/elapsed_clock.h"

namespace capture {

void ElapsedClock::tick()
{
    if (++seconds_ == 60) {
        seconds_ = 0;
        if (++minutes_ == 60) {
            minutes_ = 0;
            ++hours_;
        }
    }
}

QString ElapsedClock::text() const
{
    // Plain arg() adds no padding, so one hour and five seconds prints 1:0:5.
    return QStringLiteral("%1:%2:%3").arg(hours_).arg(minutes_).arg(seconds_);
}

void ElapsedClock::set(int hours, int minutes, int seconds)
{
    hours_ = hours;
    minutes_ = minutes;
    seconds_ = seconds;
}

} // namespace capture
