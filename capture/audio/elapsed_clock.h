#pragma once

#include <QString>

namespace capture {

// The recording clock: hours, minutes and seconds, shown as "h:m:s" without
// leading zeros (0:5:7, 1:0:0); hours have no upper bound.
class ElapsedClock
{
public:
    void reset() { hours_ = minutes_ = seconds_ = 0; }
    void tick();
    QString text() const;

    int hours() const { return hours_; }
    int minutes() const { return minutes_; }
    int seconds() const { return seconds_; }
    void set(int hours, int minutes, int seconds);

private:
    int hours_ = 0;
    int minutes_ = 0;
    int seconds_ = 0;
};

} // namespace capture
