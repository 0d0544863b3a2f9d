#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Modal windows in tests: the code under test calls exec(), so what the user
// does in the window is queued before and runs once the window is up.
namespace modal {

// Runs act on the next modal window as soon as it is shown. After the bound,
// gives up and leaves the window to whatever the test does next.
inline void when_shown(std::function<void(QWidget *)> act, int bound_ms = 5000)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(bound_ms);
    QObject::connect(timer, &QTimer::timeout, [timer, act, deadline] {
        QWidget *window = QApplication::activeModalWidget();
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(window);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Closes every modal window as soon as it is up, for tests whose code opens
// one on its way (the rules window at start-up), and keeps their titles.
class AutoClose : public QObject
{
public:
    AutoClose()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget *window = QApplication::activeModalWidget();
            if (window && window->isVisible()) {
                titles << window->windowTitle();
                window->close();
            }
        });
        timer_.start();
    }
    QStringList titles;

private:
    QTimer timer_;
};

} // namespace modal
