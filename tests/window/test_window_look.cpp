/*
 * Checks how the main window looks and how its controls are exposed, with dialogs scripted and the
 * clock fixed. For each of four style values written into Set.ini, it starts the window and grabs
 * the central form as an image. It then runs the new-transcript command, grabs the form again and
 * requires the same image and the same row-label font. It also checks that the installed
 * translations give the standard message-box buttons their expected texts. A last test requires
 * every editable or clickable control to carry a non-empty, unique accessible name.
 */
#include "app/main_window.h"
#include "app/translations.h"
#include "platform/clock.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"

#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"
#include "tests/support/widgets.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

// How the main window looks: the same after a new transcript as at start,
// for every visual style.
class TestWindowLook : public QObject
{
    Q_OBJECT
    test_env::ScopedUserDirs user_dirs_; // the desktop entry of the start-up lands here
private slots:
    void initTestCase();
    void cleanup();
    void new_transcript_keeps_the_look_data();
    void new_transcript_keeps_the_look();
    void standard_buttons_speak_chinese();
    void every_control_has_a_name();
};

void TestWindowLook::initTestCase()
{
    init_resources();
    QApplication::setCursorFlashTime(0); // a steady text cursor: the pictures compare
    // Dialogs stay scripted and the clock stays fixed for every test in the run, so any date the
    // form shows is the same in both grabs.
    dialogs::set_scripted(true);
    clock_source::set_fixed(QDateTime(QDate(2026, 7, 13), QTime(9, 5, 0)));
}

void TestWindowLook::cleanup()
{
    // Shown dialogs are recorded during a test, and clearing them after each one keeps a later
    // test from counting earlier ones.
    dialogs::clear_shown();
}

void TestWindowLook::new_transcript_keeps_the_look_data()
{
    // There is one row per style value, and the row name is the value itself, so a failure names
    // the style.
    QTest::addColumn<QString>("style");
    for (const char *style : {"1", "2", "3", "4"})
        QTest::newRow(style) << QString::fromLatin1(style);
}

void TestWindowLook::new_transcript_keeps_the_look()
{
    QFETCH(QString, style);
    // Each row gets its own program folder, so the Set.ini written next holds only this row's
    // style.
    test_support::ScopedProgramDir home;
    QVERIFY(
        test_support::write_set_ini(home.path(), QStringLiteral("[pop]\ntanchu=0\n[fengge]\nfengge=") + style + u'\n'));
    MainWindow w;
    w.run_startup_sequence();
    // The grab needs a shown, exposed window, and the row fails if the window never appears.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents(); // pending layouts
    // The form without the status line, which may say more after the command.
    const QImage before = w.centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // One width per full-width character: the blanks of the row labels lie
    // under the boxes placed over them.
    const QFont label_font = w.findChild<QLabel *>(QStringLiteral("personRowLabel"))->font();
    // The family is pinned before the command, so the later comparison cannot pass just because
    // both sides fell back to the same default font.
    QCOMPARE(label_font.family(), QStringLiteral("Noto Sans Mono CJK SC"));

    QVERIFY(test_support::trigger(w, "actionNewTranscript"));
    QApplication::processEvents();
    const QImage after = w.centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("personRowLabel"))->font().family(), label_font.family());
    // Images of different sizes never compare equal anyway, but this failure says directly that
    // the size changed.
    QCOMPARE(after.size(), before.size());
    // On any difference, both pictures are saved under the style's name for inspection before the
    // test fails.
    if (before != after) {
        before.save(QStringLiteral("/tmp/look-before-%1.png").arg(style));
        after.save(QStringLiteral("/tmp/look-after-%1.png").arg(style));
        QFAIL("the form looks different after a new transcript (see /tmp/look-*.png)");
    }
}

void TestWindowLook::standard_buttons_speak_chinese()
{
    // The translations must load first, or the buttons would keep their default texts and the
    // comparisons would fail.
    QVERIFY(install_chinese_translations());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    // Mnemonic ampersands are removed so that only the visible words are compared.
    const auto text = [&box](QMessageBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
    QCOMPARE(text(QMessageBox::Ok), QStringLiteral("确定"));
    QCOMPARE(text(QMessageBox::Cancel), QStringLiteral("取消"));
    // Yes and No are checked by prefix only, so text after the word is allowed, and the failure
    // message shows the full text.
    QVERIFY2(text(QMessageBox::Yes).startsWith(QStringLiteral("是")), qPrintable(text(QMessageBox::Yes)));
    QVERIFY2(text(QMessageBox::No).startsWith(QStringLiteral("否")), qPrintable(text(QMessageBox::No)));
}

// What a screen reader or an automation tool finds on the accessibility bus.
void TestWindowLook::every_control_has_a_name()
{
    test_support::ScopedProgramDir home;
    MainWindow w;
    // The scan below covers whatever widgets exist after this call.
    w.make_later_parts();
    QHash<QString, QString> owner; // name -> object
    for (QWidget *control : w.findChildren<QWidget *>()) {
        // Only line edits, drop-downs, buttons, plain-text editors and sliders count as controls.
        if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<QComboBox *>(control)
            && !qobject_cast<QAbstractButton *>(control) && !qobject_cast<QPlainTextEdit *>(control)
            && !qobject_cast<QAbstractSlider *>(control))
            continue;
        // Scroll bars are sliders too, so they have to be excluded here by their type.
        if (qobject_cast<QScrollBar *>(control) || control->objectName().startsWith(QLatin1String("qt_"))
            || (control->parentWidget() && qobject_cast<QComboBox *>(control->parentWidget())))
            continue; // parts of a text box, a drop-down or the menu bar
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
        QVERIFY(a);
        // An empty name fails the test with the object name and class, so the control can be
        // found.
        const QString name = a->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(),
                 qPrintable(control->objectName() + u' ' + QString::fromLatin1(control->metaObject()->className())));
        // Names must be unique, and the failure message gives the name and both object names.
        QVERIFY2(!owner.contains(name), qPrintable(name + u' ' + control->objectName() + u' ' + owner.value(name)));
        owner.insert(name, control->objectName());
    }
    // Two spot checks tie known accessible names to their widgets.
    QCOMPARE(owner.value(QStringLiteral("被询问人姓名")), QStringLiteral("nameEdit"));
    QCOMPARE(owner.value(QStringLiteral("笔录内容24 答")), QStringLiteral("slot24AnswerBox"));
}

QTEST_MAIN(TestWindowLook)
#include "test_window_look.moc"
