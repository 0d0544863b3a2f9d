// The default printer's state from what lpstat answers.
#include "office/printer_state.h"

#include <QtTest>

using office::PrinterState;

// Each row gives the default-destination answer, the queue-state answer and the state
// printer_state_from must derive from the two.
class TestPrinterState : public QObject
{
    Q_OBJECT

private slots:
    void state_data()
    {
        QTest::addColumn<QString>("default_output");
        QTest::addColumn<QString>("state_output");
        QTest::addColumn<PrinterState>("state");

        // Every row with a default names Office; the accepting line keeps the queue taking jobs,
        // so only its enabled or disabled line decides.
        const QString dflt = QStringLiteral("system default destination: Office\n");
        const QString accepting = QStringLiteral("Office accepting requests since Sat Dec 12 18:51:50 2026\n");
        QTest::newRow("idle") << dflt
                              << QStringLiteral("printer Office is idle.  enabled since Sat Dec 12 2026\n") + accepting
                              << PrinterState::Ready;
        // Printing a job still counts as Ready: only being disabled or not accepting changes the
        // state.
        QTest::newRow("printing") << dflt
                                  << QStringLiteral("printer Office now printing Office-12.  enabled since x\n")
                + accepting << PrinterState::Ready;
        QTest::newRow("paused") << dflt
                                << QStringLiteral("printer Office disabled since Sat Dec 12 2026 -\n\tPaused\n")
                + accepting << PrinterState::Paused;
        QTest::newRow("rejecting") << dflt
                                   << QStringLiteral("printer Office is idle.  enabled since x\n"
                                                     "Office not accepting requests since x -\n\tfull\n")
                                   << PrinterState::Rejecting;
        // Disabled and not accepting at once gives Rejecting, so rejecting outranks pausing.
        QTest::newRow("paused and rejecting") << dflt
                                              << QStringLiteral("printer Office disabled since x -\n"
                                                                "Office not accepting requests since x -\n")
                                              << PrinterState::Rejecting;
        // Another queue's state does not count for the default one.
        QTest::newRow("another queue paused")
            << dflt
            << QStringLiteral("printer Office2 disabled since x -\nprinter Office is idle.  enabled since x\n")
                + accepting
            << PrinterState::Ready;
        // No default queue gives None, here with an empty state answer.
        QTest::newRow("no default") << QStringLiteral("no system default destination\n") << QString()
                                    << PrinterState::None;
        // Both answers empty gives Unknown, kept apart from None, which needs the no-default
        // answer.
        QTest::newRow("no answer") << QString() << QString() << PrinterState::Unknown;
    }

    void state()
    {
        QFETCH(QString, default_output);
        QFETCH(QString, state_output);
        QFETCH(PrinterState, state);
        // The QFETCH names and types must match the columns added in state_data.
        QCOMPARE(office::printer_state_from(default_output, state_output), state);
    }
};

QTEST_GUILESS_MAIN(TestPrinterState)
#include "test_printer_state.moc"
