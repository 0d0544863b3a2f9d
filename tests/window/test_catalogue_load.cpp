/*
 * Checks how the Set.ini catalogue reaches the main window's drop-down lists. The program folder
 * points at one temporary directory for the whole run, and `init` deletes Set.ini before every
 * case, so each case starts with no file unless it writes one. A case writes the text, builds a
 * fresh `MainWindow`, and then loads it: `load_phrase_catalogue` reads the file and
 * `pour_catalogue` fills the boxes. The data-driven `lists` case checks ordering, key limits,
 * letter case and section matching for single boxes.
 */
#include "app/main_window.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "resources/init_resources.h"
#include "settings/phrase_catalogue.h"

#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"
#include "tests/support/widgets.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using test_support::items;

using namespace transcript;

// Pouring the Set.ini catalogue into the lists of the main window.
class TestCatalogueLoad : public QObject
{
    Q_OBJECT
    test_env::ScopedUserDirs user_dirs_; // the desktop entry of the start-up lands here

private:
    // Serves as the program folder for every case and lives as long as the test object.
    QTemporaryDir dir_;

    void write_set_ini(const QString &text) { QVERIFY(test_support::write_set_ini(dir_.path(), text)); }

    static void load(MainWindow &w) { w.pour_catalogue(settings::load_phrase_catalogue()); }

private slots:
    // Runs once before any case, so every later Set.ini write and read goes into the temporary
    // folder.
    void initTestCase()
    {
        init_resources();
        QVERIFY(dir_.isValid());
        paths::set_program_dir(dir_.path());
    }

    // Runs before each case and before each data row of `lists`, so no row sees the file of the
    // one before.
    void init() { QFile::remove(dir_.filePath(QStringLiteral("Set.ini"))); }

    // With no file, the lists keep only what the window ships with. The place and household boxes
    // get 25 blank rows, the name boxes 10 blank rows, and the two participant boxes end with "无"
    // and an empty entry.
    void without_set_ini()
    {
        MainWindow w;
        load(w);
        const QStringList blank25(25, QString());
        const QStringList blank10(10, QString());
        QCOMPARE(w.text({Field::Place}), QString());
        QCOMPARE(w.text({Field::Household}), QString());
        QCOMPARE(items(w.findChild<QComboBox *>("placeCombo")), blank25);
        QCOMPARE(items(w.findChild<QComboBox *>("householdCombo")), blank25);
        QCOMPARE(items(w.findChild<QComboBox *>("inquirerCombo")), blank10);
        QCOMPARE(items(w.findChild<QComboBox *>("otherParticipantCombo")), (blank10 + QStringList{"无", ""}));
        QCOMPARE(items(w.findChild<QComboBox *>("recorderCombo")), (blank10 + QStringList{"无", ""}));
        for (int slot = 1; slot <= settings::slot_count; ++slot) {
            QCOMPARE(items(w.question_box(slot)), QStringList{"问："});
            // Only slot 3 carries built-in answers beyond the plain "答：".
            const QStringList answers = slot == 3 ? QStringList{"答：会计", "答：农民工", "答："} : QStringList{"答："};
            QCOMPARE(items(w.answer_box(slot)), answers);
        }
    }

    void lists_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("expected");

        // Boxes are ordered by key number, not by file order: wenti7 comes before wenti2 in the
        // file, yet the box shows 二 then 七, followed by the default "问：".
        QTest::newRow("sparse questions keep key order")
            << "[wenti3]\nwenti7=问：七\nwenti2=问：二\n"
            << "slot3QuestionBox" << QStringList{"问：二", "问：七", "问："};
        QTest::newRow("answers 1, 2, 8 over the three design answers")
            << "[daan3]\ndaan8=答：八\ndaan1=答：一\ndaan2=答：二\n"
            << "slot3AnswerBox" << QStringList{"答：一", "答：二", "答：八", "答：会计", "答：农民工", "答："};
        // Question keys stop at 10 (wenti11 is dropped, wenti10 is kept) and answer keys stop at 8
        // (daan9 is dropped, daan8 is kept).
        QTest::newRow("wenti11 never read") << "[wenti5]\nwenti11=问：十一\nwenti10=问：十\n"
                                            << "slot5QuestionBox" << QStringList{"问：十", "问："};
        QTest::newRow("daan9 never read") << "[daan5]\ndaan9=答：九\ndaan8=答：八\n"
                                          << "slot5AnswerBox" << QStringList{"答：八", "答："};
        // Section and key names match regardless of letter case.
        QTest::newRow("capital section and key") << "[WENTI24]\nWENTI1=问：大写\n"
                                                 << "slot24QuestionBox" << QStringList{"问：大写", "问："};
        QTest::newRow("mixed case answer") << "[Daan12]\nDAAN4=答：混合\n"
                                           << "slot12AnswerBox" << QStringList{"答：混合", "答："};
        // Sections match whole names, so [wenti1] does not feed slot 11 just because "wenti11"
        // starts with it.
        QTest::newRow("slot 1 section does not feed slot 11") << "[wenti1]\nwenti1=问：一\n"
                                                              << "slot11QuestionBox" << QStringList{"问："};

        // didian2 fills index 1 and didian25 fills index 24, and the other rows stay blank.
        // didian26 has no row among the 25 and is dropped.
        QStringList places(25, QString());
        places[1] = QStringLiteral("询问室");
        places[24] = QStringLiteral("办案区");
        QTest::newRow("place rows keep their blanks") << "[set1]\ndidian2=询问室\ndidian25=办案区\ndidian26=多余\n"
                                                      << "placeCombo" << places;
        // name1 fills index 0, and the 10 name rows are followed by the window's own "无" and empty
        // entry.
        QStringList names(10, QString());
        names[0] = QStringLiteral("张三");
        QTest::newRow("names in front of the design items") << "[name3]\nname1=张三\n"
                                                            << "recorderCombo" << names + QStringList{"无", ""};
    }

    void lists()
    {
        QFETCH(QString, ini);
        QFETCH(QString, box);
        QFETCH(QStringList, expected);
        write_set_ini(ini);
        MainWindow w;
        load(w);
        w.make_later_parts(); // the catalogue reaches them when they are made
        QCOMPARE(items(w.findChild<QComboBox *>(box)), expected);
    }

    // Inserting in front of a list must not change what its box shows; only
    // the two place defaults are written.
    void shown_texts_unchanged()
    {
        write_set_ini(QStringLiteral("[biludidian]\ndidian1=第一询问室\ndidian2=本市\n"
                                     "[Set1]\ndidian1=第二询问室\n[name1]\nname1=李四\n"
                                     "[wenti1]\nwenti1=问：姓名？\n[wenti2]\nwenti1=问：年龄？\n"));
        MainWindow w;
        // The text is typed before the load, to show the load leaves it in place.
        w.set_text({Field::Question, 2}, QStringLiteral("问：已输入"));
        load(w);
        // [biludidian] didian1 and didian2 set the place and household texts; the [Set1] place
        // goes only into the list, so PlaceList stays empty.
        QCOMPARE(w.text({Field::Place}), QStringLiteral("第一询问室"));
        QCOMPARE(w.text({Field::Household}), QStringLiteral("本市"));
        QCOMPARE(w.text({Field::PlaceList}), QString());
        QCOMPARE(w.text({Field::Inquirer}), QString());
        QCOMPARE(w.text({Field::Question, 1}), QString());
        QCOMPARE(w.text({Field::Question, 2}), QStringLiteral("问：已输入"));
        // Slot 1's list received "问：姓名？" as its first item while its shown text stayed empty.
        QCOMPARE(w.question_box(1)->itemText(0), QStringLiteral("问：姓名？"));
    }
};

QTEST_MAIN(TestCatalogueLoad)
#include "test_catalogue_load.moc"
