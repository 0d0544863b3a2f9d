/*
 * Tests the main window's new-transcript reset, the suggestions that picks in the slot 2 and slot
 * 3 question lists add to other lists, line breaks in pasted text, and the open-template action.
 * Each test builds its own MainWindow and runs the start-up sequence. init rewrites Set.ini in the
 * temporary program folder and fixes the clock, so every row starts from catalogue A at a known
 * time. Dialog answers and chosen paths are queued before an action is triggered, and
 * dialogs::shown() records each message box for comparison. snapshot and panel_states capture the
 * visible state, so a test can show that a cancelled or refused action changed nothing.
 */
#include "app/main_window.h"
#include "app/window_texts.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"
#include "transcript/template_keys.h"

#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"
#include "tests/support/widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using test_support::items;

using namespace transcript;

// "新建(笔录)", the answer suggestions of slots 2 and 3 and "打开(笔录模板)"
// on the real main window.
class TestNewTranscript : public QObject
{
    Q_OBJECT
    test_env::ScopedUserDirs user_dirs_; // the desktop entry of the start-up lands here

private:
    // Program folder for the whole run. initTestCase points paths at it, init rewrites its
    // Set.ini, write_file puts templates in it, and open_cancelled expects its path inside the
    // message text.
    QTemporaryDir dir_;

    // Catalogue A: phrases for slots 2 and 3, one place and household row,
    // one inquirer.
    static QString catalogue_a()
    {
        // new_transcript depends on these exact entries. Slot 2 gets two questions and one answer,
        // and slot 3 gets one of each. Gaps in the key numbers (wenti1 then wenti3, daan2 alone)
        // leave no gaps in the lists. Set1 didian1, Set2 huji2 and name1 name1 land at rows 0, 1
        // and 0 of their lists. The two biludidian entries come back as the Place and Household
        // texts after a reset.
        return QStringLiteral("[pop]\ntanchu=0\n"
                              "[biludidian]\ndidian1=第一询问室\ndidian2=本市\n"
                              "[Set1]\ndidian1=询问室\n[Set2]\nhuji2=北京\n[name1]\nname1=张警官\n"
                              "[wenti2]\nwenti1=问：你的姓名？\nwenti3=问：你的住址？\n"
                              "[daan2]\ndaan1=答：是。\n"
                              "[wenti3]\nwenti1=问：你在哪里工作？\n[daan3]\ndaan2=答：在工地。\n");
    }

    // Writes a file into the program folder. The open tests then queue that file's path as the
    // dialog's answer.
    void write_file(const QString &name, QString text) { QVERIFY(test_files::write_ini(dir_.filePath(name), text)); }
    void write_set_ini(const QString &text) { QVERIFY(test_support::write_set_ini(dir_.path(), text)); }

    // Gives one string per panel: its object name, '+' if visible or '-' if hidden, then its x
    // position. A change in either visibility or position alters the list. All seven panels must
    // exist, because the result of findChild is used unchecked.
    static QStringList panel_states(MainWindow &w)
    {
        QStringList states;
        for (const char *name : {"contentPage1", "contentPage2", "contentPage3", "contentPage4", "caseNotesPanel",
                                 "recordingPanel", "ftpPanel"}) {
            QWidget *panel = w.findChild<QWidget *>(QString::fromLatin1(name));
            states << QString::fromLatin1(name) + (panel->isVisible() ? u'+' : u'-') + QString::number(panel->x());
        }
        return states;
    }

    // Every field text, every list, the hidden values and the panels.
    static QStringList snapshot(MainWindow &w)
    {
        // Snapshot order: one key=text entry per template key in load order, then each combo box
        // as objectName:items joined by '|' plus '#' and its current index, then the five
        // WindowValues strings, then the panel states. Before and after snapshots are compared
        // within one window, so the order of the children is the same both times.
        QStringList s;
        for (const template_keys::KeyField &kf : template_keys::load_order())
            s << kf.key + u'=' + w.text(kf.field);
        for (const QComboBox *box : w.findChildren<QComboBox *>())
            s << box->objectName() + u':' + items(box).join(u'|') + u'#' + QString::number(box->currentIndex());
        const WindowValues &v = w.values();
        s << v.status_text << v.template_path << v.word_processor_path << v.recording_path << v.ftp_work;
        return s + panel_states(w);
    }

    // A distinct text in every field; the telephone takes digits only.
    static void fill(MainWindow &w)
    {
        for (const template_keys::KeyField &kf : template_keys::load_order())
            w.set_text(kf.field, QStringLiteral("填") + kf.key);
        w.set_text({Field::Telephone}, QStringLiteral("13900001111"));
        w.values().template_path = QStringLiteral("/t/模板.ini");
        w.values().word_processor_path = QStringLiteral("/usr/bin/soffice");
        w.values().recording_path = QStringLiteral("/t/录音.wav");
        w.values().ftp_work = QStringLiteral("上传");
    }

    // A pick as the user makes it: open the list, move to the entry, Enter.
    static void pick(QComboBox *box, int index)
    {
        box->showPopup();
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
    }

private slots:
    // Quitting on the last closed window is switched off so that windows destroyed at the end of
    // each test function do not end the application.
    void initTestCase()
    {
        init_resources();
        QVERIFY(dir_.isValid());
        paths::set_program_dir(dir_.path());
        dialogs::set_scripted(true);
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Runs before every test row. Each row therefore starts with catalogue A in Set.ini, the fixed
    // clock and an empty record of shown dialogs, whatever earlier rows changed.
    void init()
    {
        write_set_ini(catalogue_a());
        clock_source::set_fixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 8)));
        dialogs::clear_shown();
    }

    // Hands clock_source a null QDateTime in place of the fixed time.
    void cleanupTestCase() { clock_source::set_fixed(QDateTime()); }

    // fill, the next page and the case notes panel put the window in a non-default state. A queued
    // false answers the confirmation with Cancel. The snapshot must be unchanged, and exactly one
    // confirmation must have been shown, with this text, title and OK/Cancel buttons.
    void cancel_changes_nothing()
    {
        MainWindow w;
        w.run_startup_sequence();
        fill(w);
        w.on_next_page();
        w.on_case_notes();
        const QStringList before = snapshot(w);
        dialogs::queue_answer(false);
        QVERIFY(test_support::trigger(w, "actionNewTranscript"));
        QCOMPARE(snapshot(w), before);
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].text, QStringLiteral("你确认要新建一份新的笔录？"));
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提 示："));
        QCOMPARE(dialogs::shown()[0].buttons, dialogs::Buttons::OkCancel);
    }

    // fill has filled every other field in both rows. Whether the confirmation appears therefore
    // turns on the work unit: empty gives no question, filled gives one, answered OK.
    void new_transcript_data()
    {
        QTest::addColumn<QString>("work_unit");
        QTest::addColumn<bool>("asked");
        QTest::newRow("work unit empty: cleared without asking") << "" << false;
        QTest::newRow("work unit filled: OK") << "某建筑公司" << true;
    }

    // Sex, Post and WorkUnit are set after fill so that each can be checked against its own rule.
    // Sex returns to its default, Post keeps its text, and WorkUnit is cleared. Moving the clock
    // before the trigger shows that the start fields are refilled from the clock at reset time:
    // the hour and minute read 16 and 45, not the values from the time init set. The end fields
    // are emptied.
    void new_transcript()
    {
        QFETCH(QString, work_unit);
        QFETCH(bool, asked);
        MainWindow w;
        w.run_startup_sequence();
        fill(w);
        w.set_text({Field::WorkUnit}, work_unit);
        w.set_text({Field::Sex}, QStringLiteral("女"));
        w.set_text({Field::Post}, QStringLiteral("自填职务"));
        w.on_next_page();
        w.on_case_notes();
        const QStringList panels = panel_states(w);
        clock_source::set_fixed(QDateTime(QDate(2027, 11, 28), QTime(16, 45, 0)));
        // Only the asked row queues an answer. The other row expects shown() to stay empty.
        if (asked)
            dialogs::queue_answer(true);

        QVERIFY(test_support::trigger(w, "actionNewTranscript"));

        // Age, Education, Post and the panel layout are the parts the reset leaves alone.
        QCOMPARE(dialogs::shown().size(), asked ? 1 : 0);
        // Kept.
        QCOMPARE(w.text({Field::Age}), QStringLiteral("填num75"));
        QCOMPARE(w.text({Field::Education}), QStringLiteral("填num87"));
        QCOMPARE(w.text({Field::Post}), QStringLiteral("自填职务"));
        QCOMPARE(panel_states(w), panels);
        // Cleared, or set again by the start-up sequence.
        const QList<QPair<Field, QString>> expected{
            {Field::StartYear, "2027"},   {Field::StartMonth, "11"},  {Field::StartDay, "28"},
            {Field::StartHour, "16"},     {Field::StartMinute, "45"}, {Field::EndHour, ""},
            {Field::EndMinute, ""},       {Field::Name, ""},          {Field::IdKind, "身份证"},
            {Field::IdNumber, ""},        {Field::WorkUnit, ""},      {Field::Telephone, ""},
            {Field::Address, ""},         {Field::CaseNotes, ""},     {Field::Sex, "男"},
            {Field::Place, "第一询问室"}, {Field::Household, "本市"}, {Field::PlaceList, ""},
            {Field::HouseholdList, ""},   {Field::Inquirer, ""},      {Field::OtherParticipant, ""},
            {Field::Recorder, ""}};
        for (const auto &[field, text] : expected)
            QCOMPARE(w.text({field}), text);
        const WindowValues &v = w.values();
        QCOMPARE(v.template_path, QString());
        QCOMPARE(v.word_processor_path, QString());
        QCOMPARE(v.recording_path, QString());
        QCOMPARE(v.ftp_work, QString());
        QCOMPARE(v.status_text, window_texts::version);

        // Lists: the catalogue, then one design item for the slots; the
        // name lists lose "无" and the blank row.
        for (int slot = 1; slot <= 24; ++slot) {
            // Every one of the 24 slots ends with the bare "问：" and "答：" entries. Catalogue
            // phrases come before them, in key order: two questions and one answer for slot 2, one
            // of each for slot 3. Every question and answer text is empty after the reset.
            QStringList questions{"问："}, answers{"答："};
            if (slot == 2) {
                questions = QStringList{"问：你的姓名？", "问：你的住址？"} + questions;
                answers.prepend("答：是。");
            } else if (slot == 3) {
                questions.prepend("问：你在哪里工作？");
                answers.prepend("答：在工地。");
            }
            QCOMPARE(items(w.question_box(slot)), questions);
            QCOMPARE(items(w.answer_box(slot)), answers);
            QCOMPARE(w.text({Field::Question, slot}), QString());
            QCOMPARE(w.text({Field::Answer, slot}), QString());
        }
        // Place and household lists have 25 rows and each name list has 10. Rows are blank except
        // the catalogue entries, which sit at their key number minus one: didian1 at row 0, huji2
        // at row 1, name1 at row 0. The other participant and recorder lists stay all blank
        // because catalogue A has nothing for them.
        QStringList places(25, QString()), households(25, QString()), names(10, QString());
        places[0] = QStringLiteral("询问室");
        households[1] = QStringLiteral("北京");
        QCOMPARE(items(w.findChild<QComboBox *>("placeCombo")), places);
        QCOMPARE(items(w.findChild<QComboBox *>("householdCombo")), households);
        QStringList inquirers = names;
        inquirers[0] = QStringLiteral("张警官");
        QCOMPARE(items(w.findChild<QComboBox *>("inquirerCombo")), inquirers);
        QCOMPARE(items(w.findChild<QComboBox *>("otherParticipantCombo")), names);
        QCOMPARE(items(w.findChild<QComboBox *>("recorderCombo")), names);
    }

    // Each reset starts the lists anew from what Set.ini holds now.
    void repeated_resets_follow_set_ini()
    {
        // The first reset loads catalogue A; Set.ini is then replaced and reset twice more. The
        // lists must hold only the new file's entries, with no catalogue A leftovers and no
        // duplicates from the second reset. Slot 24 shows key order: daan8 and daan1 come out as
        // "答：一" then "答：八". [name2] name10 lands at row 9 of otherParticipantCombo. Place is empty
        // because the new file has no [biludidian] section. No confirmation appears because the
        // work unit is empty.
        MainWindow w;
        w.run_startup_sequence();
        w.on_new_transcript();
        write_set_ini(QStringLiteral("[pop]\ntanchu=0\n[wenti2]\nwenti2=问：改过的问题？\n"
                                     "[daan24]\ndaan8=答：八\ndaan1=答：一\n[name2]\nname10=王五\n"));
        w.on_new_transcript();
        w.on_new_transcript();
        QCOMPARE(dialogs::shown().size(), 0);
        for (int slot = 1; slot <= 24; ++slot) {
            const QStringList questions = slot == 2 ? QStringList{"问：改过的问题？", "问："} : QStringList{"问："};
            const QStringList answers = slot == 24 ? QStringList{"答：一", "答：八", "答："} : QStringList{"答："};
            QCOMPARE(items(w.question_box(slot)), questions);
            QCOMPARE(items(w.answer_box(slot)), answers);
        }
        QStringList names(10, QString());
        names[9] = QStringLiteral("王五");
        QCOMPARE(items(w.findChild<QComboBox *>("otherParticipantCombo")), names);
        QCOMPARE(items(w.findChild<QComboBox *>("inquirerCombo")), QStringList(10, QString()));
        QCOMPARE(items(w.findChild<QComboBox *>("placeCombo")), QStringList(25, QString()));
        QCOMPARE(w.text({Field::Place}), QString());
    }

    // Per row: the slot to pick in, how many picks, the Name and WorkUnit texts, and the entries
    // expected on top of three target lists. A slot 2 pick puts "答：" plus the name on slot 2's
    // answers. A slot 3 pick puts "答：" plus the work unit on slot 3's answers and the work unit
    // plus "负责人是谁？" on slot 4's questions. An empty name or unit just drops out of the text, and
    // each pick adds its own copy.
    void suggestions_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("picks");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("work_unit");
        // What lands on top of slot 2's answers, slot 3's answers, slot 4's questions.
        QTest::addColumn<QStringList>("answers2");
        QTest::addColumn<QStringList>("answers3");
        QTest::addColumn<QStringList>("questions4");
        const QString unit = QStringLiteral("某建筑公司");
        QTest::newRow("slot 2: the name")
            << 2 << 1 << "张三" << unit << QStringList{"答：张三"} << QStringList{} << QStringList{};
        QTest::newRow("slot 2 twice: stacked")
            << 2 << 2 << "张三" << unit << QStringList{"答：张三", "答：张三"} << QStringList{} << QStringList{};
        QTest::newRow("slot 2, empty name")
            << 2 << 1 << "" << unit << QStringList{"答："} << QStringList{} << QStringList{};
        QTest::newRow("slot 3: the work unit")
            << 3 << 1 << "张三" << unit << QStringList{} << QStringList{"答：某建筑公司"}
            << QStringList{"问：某建筑公司负责人是谁？"};
        QTest::newRow("slot 3 twice: stacked")
            << 3 << 2 << "张三" << unit << QStringList{} << QStringList{"答：某建筑公司", "答：某建筑公司"}
            << QStringList{"问：某建筑公司负责人是谁？", "问：某建筑公司负责人是谁？"};
        QTest::newRow("slot 3, empty work unit")
            << 3 << 1 << "张三"
            << "" << QStringList{} << QStringList{"答："} << QStringList{"问：负责人是谁？"};
    }

    // Every target first gets its own edit text, "已写0" to "已写2". The test then checks that
    // suggestions go into the lists without replacing what is shown. Index slot - 2 selects the
    // answer box of the picked slot: 0 for slot 2, 1 for slot 3. QTRY_COMPARE lets the insertion
    // arrive after the pick returns. processEvents then flushes anything still pending before all
    // three lists and texts are compared.
    void suggestions()
    {
        QFETCH(int, slot);
        QFETCH(int, picks);
        QFETCH(QString, name);
        QFETCH(QString, work_unit);
        QFETCH(QStringList, answers2);
        QFETCH(QStringList, answers3);
        QFETCH(QStringList, questions4);
        MainWindow w;
        w.run_startup_sequence();
        w.set_text({Field::Name}, name);
        w.set_text({Field::WorkUnit}, work_unit);
        QComboBox *targets[] = {w.answer_box(2), w.answer_box(3), w.question_box(4)};
        const QStringList heads[] = {answers2, answers3, questions4};
        QStringList before[3], shown[3];
        for (int i = 0; i < 3; ++i) {
            targets[i]->setEditText(QStringLiteral("已写%1").arg(i));
            before[i] = items(targets[i]);
            shown[i] = QStringList{targets[i]->currentText()};
        }

        QComboBox *box = w.question_box(slot);
        for (int n = 0; n < picks; ++n)
            pick(box, 0);
        QCOMPARE(box->currentText(), box->itemText(0));
        QTRY_COMPARE(items(targets[slot - 2]), heads[slot - 2] + before[slot - 2]);
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(items(targets[i]), heads[i] + before[i]);
            QCOMPARE(QStringList{targets[i]->currentText()}, shown[i]);
        }
    }

    void typing_suggests_nothing_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("finish"); // how the typing ends
        for (int slot : {2, 3}) {
            for (const char *finish : {"text set", "Enter", "focus leaves", "list opened and closed"})
                QTest::addRow("slot %d, %s", slot, finish) << slot << QString::fromLatin1(finish);
        }
    }

    // Typing, even the exact text of a list entry, is no pick from the list.
    void typing_suggests_nothing()
    {
        // The typed text is the exact text of entry 0, the one a pick would choose, so only how
        // the text arrived differs from suggestions. Making the window active lets the focus
        // changes in the finish steps take effect.
        QFETCH(int, slot);
        QFETCH(QString, finish);
        MainWindow w;
        w.run_startup_sequence();
        QApplication::setActiveWindow(&w);
        w.set_text({Field::Name}, QStringLiteral("张三"));
        w.set_text({Field::WorkUnit}, QStringLiteral("某建筑公司"));
        QComboBox *box = w.question_box(slot);
        const QString typed = box->itemText(0);
        QComboBox *targets[] = {w.answer_box(2), w.answer_box(3), w.question_box(4)};
        QStringList before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = items(targets[i]);

        if (finish == QLatin1String("text set")) {
            box->setEditText(typed);
        } else {
            box->lineEdit()->setFocus();
            for (const QChar c : typed) // as an input method delivers them
                QTest::sendKeyEvent(QTest::Click, box->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            if (finish == QLatin1String("Enter")) {
                QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            } else if (finish == QLatin1String("focus leaves")) {
                // Moving focus to another field ends the edit without a pick.
                w.findChild<QLineEdit *>("addressEdit")->setFocus();
            } else {
                // Opening the list and closing it with Escape leaves the list without choosing an
                // entry.
                box->showPopup();
                QTRY_VERIFY(box->view()->isVisible());
                QTest::keyClick(box->view(), Qt::Key_Escape);
                QTRY_VERIFY(!box->view()->isVisible());
            }
        }
        QCoreApplication::processEvents();
        QCOMPARE(w.text({Field::Question, slot}), typed);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(items(targets[i]), before[i]);
    }

    // An empty queued path stands for a closed file dialog. The form must stay as it was, and one
    // OK message must name the BL folder under the program folder.
    void open_cancelled()
    {
        MainWindow w;
        w.run_startup_sequence();
        fill(w);
        const QStringList before = snapshot(w);
        dialogs::queue_path(QString());
        QVERIFY(test_support::trigger(w, "actionOpenTemplate"));
        QCOMPARE(snapshot(w), before);
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].text,
                 QStringLiteral(" 没有选择正确的笔录模板 *.ini文件，模板文件保存在 <") + dir_.path()
                     + QStringLiteral("/BL/> 目录中。"));
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提示："));
        QCOMPARE(dialogs::shown()[0].buttons, dialogs::Buttons::Ok);
    }

    // Set.ini chosen by mistake: a clear message, and the form stays.
    void open_no_template()
    {
        // Set.ini is a readable ini with no [set] section. Opening it must leave the snapshot
        // unchanged and show one message that quotes the chosen path. clear_shown after start-up
        // keeps any start-up dialogs out of the count.
        write_set_ini(catalogue_a());
        MainWindow w;
        w.run_startup_sequence();
        fill(w);
        const QStringList before = snapshot(w);
        dialogs::clear_shown();
        dialogs::queue_path(dir_.filePath(QStringLiteral("Set.ini")));
        QVERIFY(test_support::trigger(w, "actionOpenTemplate"));
        QCOMPARE(snapshot(w), before);
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].text,
                 QStringLiteral(" 所选文件不是笔录模板（没有 [set] 段），笔录内容没有改动：<")
                     + dir_.filePath(QStringLiteral("Set.ini")) + QStringLiteral("> "));
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提示："));
    }

    // A line break pasted into a one-line field or drop-down becomes a blank
    // at once; the case notes keep theirs until a save.
    void pasted_line_breaks_become_blanks()
    {
        // insert() stands in for a paste into the line edit. Each break character becomes one
        // blank, so "\r\n" gives two blanks in the name and "\n" gives one in the question.
        // CaseNotes is multi-line and keeps its break.
        MainWindow w;
        w.run_startup_sequence();
        auto *name = w.findChild<QLineEdit *>("nameEdit");
        QVERIFY(name);
        name->clear();
        name->insert(QStringLiteral("张\r\n三")); // what a paste does
        QCOMPARE(w.text({Field::Name}), QStringLiteral("张  三"));
        QComboBox *question = w.question_box(2);
        question->lineEdit()->clear();
        question->lineEdit()->insert(QStringLiteral("问：你\n叫什么？"));
        QCOMPARE(w.text({Field::Question, 2}), QStringLiteral("问：你 叫什么？"));
        w.set_text({Field::CaseNotes}, QStringLiteral("一\n二"));
        QCOMPARE(w.text({Field::CaseNotes}), QStringLiteral("一\n二"));
    }

    // Every key set; drop-downs show the value but keep their lists, also for
    // values that are no list entry.
    void open_sets_every_field()
    {
        // Every key gets "值" plus the key. Five keys get values of the kind their fields hold, one
        // of them digits only, and num25 gets a text that is already an entry in slot 2's list.
        // Each combo box's items are recorded before the open. Afterwards no dialog may appear,
        // template_path must name the file, every field must show its key's value, and every list
        // must be unchanged item for item.
        QString text = QStringLiteral("[set]\n");
        QHash<QString, QString> value;
        for (const template_keys::KeyField &kf : template_keys::load_order())
            value[kf.key] = QStringLiteral("值") + kf.key;
        value[QStringLiteral("num11")] = QStringLiteral("女");
        value[QStringLiteral("num17")] = QStringLiteral("工人");
        value[QStringLiteral("num18")] = QStringLiteral("13800138000");
        value[QStringLiteral("num25")] = QStringLiteral("问：你的姓名？"); // a list entry of slot 2
        value[QStringLiteral("num26")] = QStringLiteral("答：我叫李四。");
        for (const template_keys::KeyField &kf : template_keys::load_order())
            text += kf.key + u'=' + value[kf.key] + u'\n';
        write_file(QStringLiteral("李四.ini"), text);

        MainWindow w;
        w.run_startup_sequence();
        fill(w);
        QHash<QString, QStringList> lists;
        for (const QComboBox *box : w.findChildren<QComboBox *>())
            lists[box->objectName()] = items(box);
        dialogs::queue_path(dir_.filePath(QStringLiteral("李四.ini")));
        QVERIFY(test_support::trigger(w, "actionOpenTemplate"));
        QCoreApplication::processEvents();

        QCOMPARE(dialogs::shown().size(), 0);
        QCOMPARE(w.values().template_path, dir_.filePath(QStringLiteral("李四.ini")));
        for (const template_keys::KeyField &kf : template_keys::load_order())
            QCOMPARE(w.text(kf.field), value[kf.key]);
        for (const QComboBox *box : w.findChildren<QComboBox *>())
            QCOMPARE(items(box), lists[box->objectName()]);
    }

    // A template holding only num10. Keys missing from the template empty their fields rather than
    // keeping the text fill put there, so only the name field shows text after the open.
    void open_with_only_the_name()
    {
        write_file(QStringLiteral("只有姓名.ini"), QStringLiteral("[set]\nnum10=王小明\n"));
        MainWindow w;
        w.run_startup_sequence();
        fill(w);
        dialogs::queue_path(dir_.filePath(QStringLiteral("只有姓名.ini")));
        QVERIFY(test_support::trigger(w, "actionOpenTemplate"));
        for (const template_keys::KeyField &kf : template_keys::load_order())
            QCOMPARE(w.text(kf.field), kf.key == QLatin1String("num10") ? QStringLiteral("王小明") : QString());
    }
};

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(TestNewTranscript)
#include "test_new_transcript.moc"
