#pragma once

#include "platform/clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class QLabel;
struct WindowValues;

// The status text followed by today's date and the time of day, as the
// status line shows it.
QString status_line(const QString &status_text, const QDateTime &now);

// Rewrites status-bar pane 0 every second of the program's clock from the
// window's status text, so a message written straight into the pane lasts
// until the next tick.
class StatusClock : public QObject
{
    Q_OBJECT
public:
    StatusClock(QLabel *pane, const WindowValues &values, QObject *parent = nullptr);

    void tick();

private:
    QLabel *pane_;
    const WindowValues &values_;
    clock_source::SecondTimer timer_;
};
