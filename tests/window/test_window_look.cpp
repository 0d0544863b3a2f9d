#include "app/main_window.h"
#include "platform/clock.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"

#include "tests/support/test_files.h"
#include "tests/support/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// How the main window looks: the same after a new transcript as at start,
// for every visual style.
class TestWindowLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void new_transcript_keeps_the_look_data();
    void new_transcript_keeps_the_look();
};

void TestWindowLook::initTestCase()
{
    init_resources();
    QApplication::setCursorFlashTime(0); // a steady text cursor: the pictures compare
    dialogs::set_scripted(true);
    clock_source::set_fixed(QDateTime(QDate(2026, 7, 13), QTime(9, 5, 0)));
}

void TestWindowLook::cleanup()
{
    dialogs::clear_shown();
}

void TestWindowLook::new_transcript_keeps_the_look_data()
{
    QTest::addColumn<QString>("style");
    for (const char *style : {"1", "2", "3", "4"})
        QTest::newRow(style) << QString::fromLatin1(style);
}

void TestWindowLook::new_transcript_keeps_the_look()
{
    QFETCH(QString, style);
    test_support::ScopedProgramDir home;
    QVERIFY(test_support::write_set_ini(home.path(),
                                        QStringLiteral("[pop]\ntanchu=0\n[fengge]\nfengge=") + style + u'\n'));
    MainWindow w;
    w.run_startup_sequence();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents(); // pending layouts
    // The form without the status line, which may say more after the command.
    const QImage before = w.centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // One width per full-width character: the blanks of the row labels lie
    // under the boxes placed over them.
    const QFont label_font = w.findChild<QLabel *>(QStringLiteral("personRowLabel"))->font();
    QCOMPARE(label_font.family(), QStringLiteral("Noto Sans Mono CJK SC"));

    QVERIFY(test_support::trigger(w, "actionNewTranscript"));
    QApplication::processEvents();
    const QImage after = w.centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("personRowLabel"))->font().family(), label_font.family());
    QCOMPARE(after.size(), before.size());
    if (before != after) {
        before.save(QStringLiteral("/tmp/look-before-%1.png").arg(style));
        after.save(QStringLiteral("/tmp/look-after-%1.png").arg(style));
        QFAIL("the form looks different after a new transcript (see /tmp/look-*.png)");
    }
}

QTEST_MAIN(TestWindowLook)
#include "test_window_look.moc"
