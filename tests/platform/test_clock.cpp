/*
 * Checks that SecondTimer ticks follow the fixed program clock: under ScopedFixed, advance moves
 * time forward and fires each started timer once per whole second counted from its own start, in
 * time order.
 */
#include "platform/clock.h"

#include <QtTest>

// One-second timers follow the program's clock, so tests drive them.
class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void timers_fire_as_the_fixed_clock_advances()
    {
        const QDateTime start(QDate(2026, 7, 13), QTime(9, 0, 0));
        const clock_source::ScopedFixed clock(start);
        clock_source::SecondTimer a;
        clock_source::SecondTimer b;
        QStringList fired;
        connect(&a, &clock_source::SecondTimer::timeout, this,
                [&] { fired << u'a' + clock_source::now().toString(QStringLiteral("ss.zzz")); });
        connect(&b, &clock_source::SecondTimer::timeout, this,
                [&] { fired << u'b' + clock_source::now().toString(QStringLiteral("ss.zzz")); });
        a.start();
        clock_source::advance(500);
        b.start(); // its seconds count from here
        // At 999 ms neither has fired: a is due at 1000, b at 1500.
        clock_source::advance(499);
        QVERIFY(fired.isEmpty());
        // Up to 3099 ms, a fires at 1000, 2000 and 3000 and b at 1500 and 2500, interleaved by
        // time.
        clock_source::advance(2100);
        QCOMPARE(fired,
                 (QStringList{QStringLiteral("a01.000"), QStringLiteral("b01.500"), QStringLiteral("a02.000"),
                              QStringLiteral("b02.500"), QStringLiteral("a03.000")}));
        QCOMPARE(clock_source::now(), start.addMSecs(3099));

        fired.clear();
        a.stop();
        // Only b ticks now, at 3500, within 3099 to 4099.
        clock_source::advance(1000);
        QCOMPARE(fired, QStringList{QStringLiteral("b03.500")});
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
