#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

// The program's source of the local date and time. Tests pin it to a fixed
// time and move it on with advance(); the one-second timers of the program
// (status line, recording clock) follow it, so a test drives them without
// waiting.
namespace clock_source {

QDateTime now();
void set_fixed(const QDateTime &when); // an invalid QDateTime returns to the real clock

// Moves a fixed clock forward by milliseconds. Every running SecondTimer that
// falls due on the way fires, in time order, with now() at its due time.
// Does nothing on the real clock.
void advance(qint64 milliseconds);

// Fires timeout() once a second of the program's clock: a QTimer on the real
// clock, advance() on a fixed one. The first second counts from start().
class SecondTimer : public QObject
{
    Q_OBJECT
public:
    explicit SecondTimer(QObject *parent = nullptr);
    ~SecondTimer() override;

    void start();
    void stop();
    bool isActive() const { return active_; }

signals:
    void timeout();

private:
    friend void set_fixed(const QDateTime &when);
    friend void advance(qint64 milliseconds);
    void follow_clock();

    QTimer timer_;
    bool active_ = false;
    QDateTime due_; // next firing on a fixed clock
};

// The clock fixed at when for the guard's lifetime; the real clock afterwards.
struct ScopedFixed
{
    explicit ScopedFixed(const QDateTime &when) { set_fixed(when); }
    ~ScopedFixed() { set_fixed(QDateTime()); }
    ScopedFixed(const ScopedFixed &) = delete;
    ScopedFixed &operator=(const ScopedFixed &) = delete;
};

} // namespace clock_source
