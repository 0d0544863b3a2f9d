// The ID-number warning as the officer meets it: leaving 证件号码 with a
// number that does not match shows it in the status line and as the field's
// tooltip, a corrected number takes it away, other document kinds get none,
// and a save goes on with the number as typed and shows it again.
#include "app/main_window.h"
#include "office/word_processor_link.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/waits.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"
#include "transcript/document_messages.h"
#include "transcript/template_file.h"

#include "tests/support/documents.h"
#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"
#include "tests/support/widgets.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace transcript;
namespace msg = transcript::document_messages;

namespace {

QLineEdit *edit(const MainWindow &w, const char *name)
{
    auto *e = w.findChild<QLineEdit *>(QLatin1StringView(name));
    Q_ASSERT(e);
    return e;
}

// Types text into the emptied field as a person would, then moves on to the
// telephone field.
void type_and_leave(MainWindow &w, const char *name, const QString &text)
{
    QLineEdit *field = edit(w, name);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) // as an input method delivers them
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    edit(w, "telephoneEdit")->setFocus();
    QCoreApplication::processEvents();
}

} // namespace

class TestIdNumberWarning : public QObject
{
    Q_OBJECT
    test_env::ScopedUserDirs user_dirs_; // the desktop entry of the start-up lands here
    test_support::ScopedProgramDir home;
    dialogs::ScopedScripted scripted;
    waits::ScopedScale no_waits{0};
    clock_source::ScopedFixed now{QDateTime(QDate(2026, 7, 13), QTime(9, 5, 0))};

private slots:
    void initTestCase()
    {
        init_resources();
        QVERIFY(QFile::copy(qEnvironmentVariable("SCRIVEL_SOURCE_DIR") + QStringLiteral("/resources/Set.ini"),
                            paths::set_ini()));
    }

    void shown_when_left_and_gone_when_corrected()
    {
        MainWindow w;
        w.run_startup_sequence();
        w.show();
        QApplication::setActiveWindow(&w);
        QCOMPARE(w.text({Field::IdKind}), QStringLiteral("身份证"));
        w.set_text({Field::Sex}, QStringLiteral("男"));
        w.set_text({Field::Age}, QStringLiteral("36"));
        QLineEdit *number = edit(w, "idNumberEdit");

        // A wrong last digit.
        type_and_leave(w, "idNumberEdit", QStringLiteral("220102199001011234"));
        const QString warning = number->toolTip();
        QVERIFY2(warning.startsWith(msg::id_warning_lead) && warning.contains(msg::id_check_digit),
                 qPrintable(warning));
        QCOMPARE(w.values().status_text, warning);
        QVERIFY(w.status_pane()->text().startsWith(warning));
        QCOMPARE(w.text({Field::IdNumber}), QStringLiteral("220102199001011234"));

        // Leaving 年龄 with an age two years off adds it to the warning.
        type_and_leave(w, "ageEdit", QStringLiteral("38"));
        QVERIFY2(number->toolTip().contains(QStringLiteral("年龄填的是“38”")), qPrintable(number->toolTip()));
        type_and_leave(w, "ageEdit", QStringLiteral("36"));

        // Corrected, lower-case x and blanks around it as typed: no warning, and
        // the field keeps what was typed.
        w.set_text({Field::Sex}, QStringLiteral("女"));
        w.set_text({Field::Age}, QStringLiteral("76"));
        type_and_leave(w, "idNumberEdit", QStringLiteral(" 11010519491231002x "));
        QCOMPARE(number->toolTip(), QString());
        QCOMPARE(w.values().status_text, QString());
        QVERIFY(!w.status_pane()->text().contains(msg::id_warning_lead));
        QCOMPARE(w.text({Field::IdNumber}), QStringLiteral(" 11010519491231002x "));

        // Another kind of document is not checked.
        type_and_leave(w, "idKindEdit", QStringLiteral("护照"));
        type_and_leave(w, "idNumberEdit", QStringLiteral("E1234"));
        QCOMPARE(number->toolTip(), QString());
        QCOMPARE(w.values().status_text, QString());
    }

    void save_goes_on_and_shows_it()
    {
        if (office::WordProcessorLink::locate().isEmpty())
            QSKIP("LibreOffice is not installed");
        MainWindow w;
        w.run_startup_sequence();
        dialogs::queue_path(QFINDTESTDATA("../data/full_transcript.ini"));
        QVERIFY(test_support::trigger(w, "actionOpenTemplate"));
        QCOMPARE(w.text({Field::Name}), QStringLiteral("张三"));
        QCOMPARE(edit(w, "idNumberEdit")->toolTip(), QString()); // the fixture's number is right

        // Typed over by a command, never left: only the save finds it.
        const QString typed = QStringLiteral("220102199001011234");
        w.set_text({Field::IdNumber}, typed);
        w.set_text({Field::Sex}, QStringLiteral("女"));
        dialogs::clear_shown();
        dialogs::queue_answer(false); // no preview
        QVERIFY(test_support::trigger(w, "actionSaveTranscript"));

        const QString doc = document_path(w);
        QVERIFY(QFile::exists(doc));
        QCOMPARE(dialogs::shown().size(), 1); // the preview question, nothing else
        const QString warning = w.values().status_text;
        QVERIFY2(warning.contains(msg::id_check_digit) && warning.contains(QStringLiteral("性别填的是“女”")),
                 qPrintable(warning));
        QCOMPARE(edit(w, "idNumberEdit")->toolTip(), warning);
        QCOMPARE(w.text({Field::IdNumber}), typed);
        QVERIFY(test_support::doc_text(doc).contains(typed));
        QVERIFY(QString::fromLatin1(test_support::read(template_path(w))).contains(QStringLiteral("num15=") + typed));

        // Corrected and saved again: the warning is gone, the save's own text
        // is back.
        w.set_text({Field::IdNumber}, QStringLiteral("220102199001011239"));
        w.set_text({Field::Sex}, QStringLiteral("男"));
        dialogs::queue_answer(true);  // overwrite
        dialogs::queue_answer(false); // no preview
        QVERIFY(test_support::trigger(w, "actionSaveTranscript"));
        QCOMPARE(w.values().status_text, msg::saved_in());
        QCOMPARE(edit(w, "idNumberEdit")->toolTip(), QString());
    }
};

QTEST_MAIN(TestIdNumberWarning)
#include "test_id_number_warning.moc"
