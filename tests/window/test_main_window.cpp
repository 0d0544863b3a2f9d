/*
 * Drives MainWindow and its helpers through Qt Test: widget places and contents, tab order, menus,
 * reading and writing fields, the start-up sequence and the Set.ini keys it reads, the status-line
 * clock, page switching, panels, the telephone filter, command-line parsing, the desktop entry,
 * opened addresses and the exit action. One temporary folder serves as the program folder for the
 * whole run, and each slot rewrites or removes its Set.ini before building a window. rules_closer_
 * lives across all slots and closes the rules window whenever it opens, keeping its titles as a
 * count of openings. init resets the shared state, the clock and the look so that no slot depends
 * on an earlier one.
 */
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/status_clock.h"
#include "app/visual_style.h"
#include "app/window_texts.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "resources/init_resources.h"
#include "shell/web_links.h"

#include "tests/support/modal.h"
#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"
#include "tests/support/widgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

using test_support::items;

using namespace transcript;

// The addresses handed to the browser while the launcher was scripted.
static QStringList opened_urls()
{
    // Keeps only browser calls and concatenates their arguments in call order; this is only
    // meaningful while launcher::ScopedScripted is active.
    QStringList urls;
    for (const launcher::Call &call : launcher::calls()) {
        if (call.kind == launcher::Call::Kind::OpenUrl)
            urls << call.command.arguments;
    }
    return urls;
}

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // The desktop folder is read back through desktop() in startup_writes_desktop_entry.
    test_env::ScopedUserDirs user_dirs_; // the desktop entry lands here
    QTemporaryDir dir_;
    // The rules window opens at start-up unless Set.ini says otherwise.
    modal::AutoClose *rules_closer_ = nullptr;

    // On failure, QVERIFY returns from this helper only, and the slot goes on.
    void write_set_ini(const QString &text) { QVERIFY(test_support::write_set_ini(dir_.path(), text)); }

    // Logs the missing name before returning null, so a renamed widget shows up in the output.
    template <typename T>
    static T *child(MainWindow &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no widget %s", name);
        return found;
    }

    // Key presses carrying any text, as an input method delivers them.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

private slots:
    void initTestCase()
    {
        init_resources();
        QVERIFY(dir_.isValid());
        paths::set_program_dir(dir_.path());
        QApplication::setQuitOnLastWindowClosed(false);
        // It lives on the heap for the whole run, so one instance sees every rules window in every
        // slot.
        rules_closer_ = new modal::AutoClose;
    }

    void cleanupTestCase() { delete rules_closer_; }

    void init()
    {
        rules_closer_->titles.clear();
        // Without Set.ini, every key falls back to its default.
        QFile::remove(dir_.filePath(QStringLiteral("Set.ini")));
        clock_source::set_fixed(QDateTime());
        // "4" is the plain look, with an empty style sheet and the standard palette (see
        // plain_look_after_scheme), so every slot starts from it.
        visual_style::apply(QStringLiteral("4"));
    }

    // Places are relative to each widget's parent, hence negative values such as the banner's x of
    // -35 and the recording panel's y of -1.
    void design_places_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("banner") << "bannerLabel" << QRect(-35, 0, 1053, 65);
        QTest::newRow("page 1") << "contentPage1" << QRect(1, 59, 517, 510);
        QTest::newRow("page 2") << "contentPage2" << QRect(519, 59, 500, 510);
        QTest::newRow("start year") << "startYearEdit" << QRect(97, 14, 46, 20);
        QTest::newRow("end minute") << "endMinuteEdit" << QRect(446, 14, 28, 20);
        QTest::newRow("household list") << "householdCombo" << QRect(447, 82, 59, 20);
        QTest::newRow("recorder") << "recorderCombo" << QRect(421, 213, 87, 20);
        QTest::newRow("slot 3 answer") << "slot3AnswerBox" << QRect(72, 455, 400, 20);
        QTest::newRow("slot 11 question") << "slot11QuestionBox" << QRect(86, 58, 388, 20);
        QTest::newRow("slot 24 answer") << "slot24AnswerBox" << QRect(69, 472, 388, 20);
        QTest::newRow("case notes button") << "caseNotesButton" << QRect(993, 202, 25, 97);
        QTest::newRow("next page button") << "nextPageButton" << QRect(993, 381, 25, 82);
        QTest::newRow("case notes text") << "caseNotesEdit" << QRect(40, 64, 417, 424);
        QTest::newRow("recording panel") << "recordingPanel" << QRect(1, -1, 271, 66);
        QTest::newRow("resume over pause") << "resumeRecordingButton" << QRect(66, 39, 48, 24);
        QTest::newRow("ftp password") << "ftpPasswordEdit" << QRect(197, 40, 71, 20);
        QTest::newRow("print viewer text") << "printViewerButton" << QRect(713, 545, 138, 20);
        QTest::newRow("close viewer") << "closeViewerButton" << QRect(856, 544, 138, 20);
        QTest::newRow("video preview") << "videoPreview" << QRect(847, 8, 165, 100);
    }

    void design_places()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        MainWindow w;
        // Pages 3 and 4, the panels and the viewer are made later, so findChild needs them built
        // first.
        w.make_later_parts();
        QWidget *widget = w.findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), place);
    }

    // Tab walks the slots in order, from slot 10 straight on to slot 11 of
    // the pages made later.
    void tab_goes_through_the_slots_in_order()
    {
        MainWindow w;
        w.make_later_parts();
        QStringList order; // what Tab stops at, the boxes' own line edits aside
        QWidget *at = w.question_box(1);
        // Walks the whole focus ring once, from question box 1 back to itself. It skips widgets
        // that take no Tab focus and line edits whose parent is a combo box.
        do {
            if ((at->focusPolicy() & Qt::TabFocus) && !qobject_cast<QComboBox *>(at->parentWidget()))
                order << at->objectName();
            at = at->nextInFocusChain();
        } while (at != w.question_box(1));
        QStringList expected;
        for (int slot = 1; slot <= settings::slot_count; ++slot)
            expected << QStringLiteral("slot%1QuestionBox").arg(slot) << QStringLiteral("slot%1AnswerBox").arg(slot);
        // Only the leading part is compared: 24 slots give 48 names, and other widgets may follow
        // in the chain.
        QCOMPARE(order.mid(0, expected.size()), expected);
    }

    void design_contents()
    {
        MainWindow w;
        w.make_later_parts();
        QCOMPARE(w.size(), QSize(1025, 642));
        // Equal minimum and maximum sizes fix the window at 1025 by 642.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.pos(), QPoint(50, 50));
        QCOMPARE(w.windowTitle(), QStringLiteral(" 公安局 - Scrivel   [网络版]"));
        QVERIFY(!w.windowIcon().isNull());
        QVERIFY(!child<QLabel>(w, "bannerLabel")->pixmap().isNull());
        QCOMPARE(items(child<QComboBox>(w, "sexCombo")), (QStringList{"男", "女"}));
        QCOMPARE(items(child<QComboBox>(w, "postCombo")),
                 (QStringList{"经理", "项目经理", "老板", "会计", "工人", "力工", "瓦工", "代理人", "农民工", "开发商",
                              "其它", ""}));
        QCOMPARE(child<QLineEdit>(w, "idKindEdit")->text(), QStringLiteral("身份证"));
        for (int slot = 1; slot <= settings::slot_count; ++slot) {
            QCOMPARE(w.question_box(slot)->currentText(), QString());
            QCOMPARE(w.answer_box(slot)->currentText(), QString());
            QVERIFY(w.question_box(slot)->isEditable());
            QCOMPARE(w.question_box(slot)->height(), 20);
        }
        QVERIFY(!child<QPushButton>(w, "previousPageButton")->isEnabled());
        QVERIFY(child<QPushButton>(w, "nextPageButton")->isEnabled());
        QCOMPARE(child<QPushButton>(w, "previousPageButton")->text(), QStringLiteral(" 上一步："));
        QCOMPARE(child<QPushButton>(w, "nextPageButton")->cursor().shape(), Qt::PointingHandCursor);
        // isHidden is used because the window is never shown here, so isVisible would be false for
        // every widget.
        for (const char *hidden : {"contentPage3", "contentPage4", "caseNotesPanel", "recordingPanel", "ftpPanel",
                                   "textViewerEdit", "closeViewerButton", "videoPreview", "videoFrameLabel"})
            QVERIFY2(child<QWidget>(w, hidden)->isHidden(), hidden);
        QCOMPARE(child<QGroupBox>(w, "ftpPanel")->title(), QStringLiteral("FTP服务器配置"));
    }

    void menus()
    {
        MainWindow w;
        const QList<QAction *> top = w.menuBar()->actions();
        const QStringList titles{"文件",     "网络功能", "录音笔录", "视频录像", "公安网络(全国)",
                                 "安全设置", "工具",     "更新",     "帮助"};
        // Entry counts per top menu in order; the fifth menu, at index 4, holds the 22 province
        // entries.
        const QList<int> counts{5, 3, 2, 2, 22, 2, 6, 1, 4};
        QCOMPARE(top.size(), titles.size());
        for (int i = 0; i < top.size(); ++i) {
            QCOMPARE(top[i]->text(), titles[i]);
            QCOMPARE(top[i]->menu()->actions().size(), counts[i]);
        }
        const QList<QAction *> provinces = top[4]->menu()->actions();
        QCOMPARE(provinces.first()->text(), QStringLiteral("吉林省"));
        QCOMPARE(provinces[18]->text(), QStringLiteral("陕西省"));
        QCOMPARE(provinces.last()->text(), QStringLiteral("黑龙江省"));
        QCOMPARE(top[0]->menu()->actions().last()->text(), QStringLiteral("退出"));
    }

    void transcript_fields()
    {
        MainWindow w;
        QList<FieldRef> fields;
        // Walks the enum from StartYear to CaseNotes. Question and Answer are skipped because they
        // need a slot, and are added per slot below.
        for (int f = int(Field::StartYear); f <= int(Field::CaseNotes); ++f) {
            if (Field(f) == Field::Question || Field(f) == Field::Answer)
                continue;
            fields << FieldRef{Field(f)};
        }
        for (int slot = 1; slot <= settings::slot_count; ++slot)
            fields << FieldRef{Field::Question, slot} << FieldRef{Field::Answer, slot};
        // Each field gets a distinct value "值i", so two fields mapped to one widget would show up
        // as a mismatch.
        for (int i = 0; i < fields.size(); ++i)
            w.set_text(fields[i], QStringLiteral("值%1").arg(i));
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(w.text(fields[i]), QStringLiteral("值%1").arg(i));

        // The shown text is set, the list stays.
        QCOMPARE(w.answer_box(3)->currentText(), w.text({Field::Answer, 3}));
        // Setting the text changes only the shown text; the answer box still holds its 3 list
        // items.
        QCOMPARE(w.answer_box(3)->count(), 3);
        QCOMPARE(child<QComboBox>(w, "sexCombo")->count(), 2);
        QCOMPARE(child<QLineEdit>(w, "telephoneEdit")->text(), w.text({Field::Telephone}));
        QCOMPARE(child<QPlainTextEdit>(w, "caseNotesEdit")->toPlainText(), w.text({Field::CaseNotes}));
        QCOMPARE(child<QComboBox>(w, "householdCombo")->currentText(), w.text({Field::HouseholdList}));
    }

    void start_up()
    {
        // With 2026-03-05 09:07:08, the start fields get "2026", "3", "5", "9", "7": no leading
        // zeros and no seconds field.
        clock_source::set_fixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 8)));
        MainWindow w;
        w.run_startup_sequence();
        QVERIFY(w.isVisible());
        QCOMPARE(w.values().status_text, QStringLiteral(" 程 序 版 本 V 2.3"));
        QCOMPARE(w.status_pane()->text(), w.values().status_text);
        QCOMPARE(w.windowTitle(), QStringLiteral(" 公安局 - Scrivel   [网络版]"));
        const QStringList start{"startYearEdit", "startMonthEdit", "startDayEdit", "startHourEdit", "startMinuteEdit"};
        const QStringList expected{"2026", "3", "5", "9", "7"};
        for (int i = 0; i < start.size(); ++i)
            QCOMPARE(w.findChild<QLineEdit *>(start[i])->text(), expected[i]);
        QCOMPARE(w.text({Field::EndHour}), QString());
        QCOMPARE(w.text({Field::Sex}), QStringLiteral("男"));
        QCOMPARE(child<QLabel>(w, "bannerLabel")->toolTip(), window_texts::conduct_rules());
        QCOMPARE(child<QPushButton>(w, "previousPageButton")->toolTip(), QStringLiteral("返回笔录第一窗口界面."));
        QCOMPARE(child<QLineEdit>(w, "ftpFileNameEdit")->toolTip(),
                 QStringLiteral("输入要上传或下载的笔录文件的名称，不用输入扩展名..."));

        // A new transcript runs the sequence again on the shown window.
        w.values().status_text = QStringLiteral("已保存");
        w.set_text({Field::Sex}, QStringLiteral("女"));
        w.run_startup_sequence();
        QCOMPARE(w.values().status_text, QStringLiteral(" 程 序 版 本 V 2.3"));
        QCOMPARE(w.text({Field::Sex}), QStringLiteral("男"));
        w.close();
    }

    void conduct_rules_text()
    {
        const QString rules = window_texts::conduct_rules();
        const QStringList lines = rules.split(QStringLiteral("\r\n"));
        // No lone CR and no lone LF, so every line break is CRLF.
        QVERIFY(!rules.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
        // 3 + 16 - 1 + 1 gives 19 lines.
        QCOMPARE(lines.size(), 3 + 8 * 2 - 1 + 1);
        QCOMPARE(lines[0], QString(26, u' ') + QStringLiteral("公安办案人员准则"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QString());
        QVERIFY(lines[3].startsWith(QStringLiteral("（一）")));
        QCOMPARE(lines[4], QString());
        QVERIFY(lines[9].endsWith(QStringLiteral("不准接受宴请，")));
        QVERIFY(lines[10].startsWith(QString(6, u' ') + QStringLiteral("不准接受邀请")));
        QCOMPARE(lines.last(),
                 QStringLiteral("（八）办理的事项与公安警员本人或者其近亲属有直接利害关系的，应当回避。"));
    }

    // A non-empty value becomes the title with one leading space; an empty value leaves the
    // designed title.
    void title_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("title");
        QTest::newRow("one letter") << "X"
                                    << " X";
        QTest::newRow("chinese") << "劳动保障监察大队"
                                 << " 劳动保障监察大队";
        QTest::newRow("empty keeps design title") << ""
                                                  << " 公安局 - Scrivel   [网络版]";
    }

    void title()
    {
        QFETCH(QString, value);
        QFETCH(QString, title);
        write_set_ini(QStringLiteral("[biaoti]\nbiaoti1=") + value + u'\n');
        MainWindow w;
        w.run_startup_sequence();
        QCOMPARE(w.windowTitle(), title);
        w.close();
    }

    void style_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QColor>("accent"); // invalid: the look stays as it was
        QTest::newRow("scheme 1") << "1" << QColor(123, 158, 189);
        QTest::newRow("scheme 2") << "2" << QColor(164, 185, 127);
        QTest::newRow("scheme 3") << "3" << QColor(198, 197, 215);
        QTest::newRow("5 changes nothing") << "5" << QColor();
        QTest::newRow("empty changes nothing") << "" << QColor();
    }

    void style()
    {
        QFETCH(QString, value);
        QFETCH(QColor, accent);
        // Start from scheme 3 so that "nothing changed" is visible.
        visual_style::apply(QStringLiteral("3"));
        const QPalette before = QApplication::palette();
        const QString sheet_before = qApp->styleSheet();
        write_set_ini(QStringLiteral("[fengge]\nfengge=") + value + u'\n');
        MainWindow w;
        w.run_startup_sequence();
        // For scheme 1, the Highlight colour is (123, 158, 189) and the style sheet must contain
        // "rgb(123, 158, 189)".
        if (accent.isValid()) {
            QCOMPARE(QApplication::palette().color(QPalette::Highlight), accent);
            QVERIFY(qApp->styleSheet().contains(
                QStringLiteral("rgb(%1, %2, %3)").arg(accent.red()).arg(accent.green()).arg(accent.blue())));
        } else {
            // For "5" and for empty, both palette and style sheet stay exactly as scheme 3 left
            // them.
            QCOMPARE(QApplication::palette(), before);
            QCOMPARE(qApp->styleSheet(), sheet_before);
        }
        w.close();
    }

    // Only the exact text "0" stops the rules window; "00", empty or a missing key still open it,
    // so the value is not compared as a number.
    void rules_window_at_start_up_data()
    {
        QTest::addColumn<QString>("set_ini");
        QTest::addColumn<int>("opened");
        QTest::newRow("no Set.ini") << QString() << 1;
        QTest::newRow("key absent") << "[pop]\n" << 1;
        QTest::newRow("empty") << "[pop]\ntanchu=\n" << 1;
        QTest::newRow("1") << "[pop]\ntanchu=1\n" << 1;
        QTest::newRow("two zeros") << "[pop]\ntanchu=00\n" << 1;
        QTest::newRow("0") << "[pop]\ntanchu=0\n" << 0;
    }

    // Once at start, and again at each new transcript.
    void rules_window_at_start_up()
    {
        QFETCH(QString, set_ini);
        QFETCH(int, opened);
        if (!set_ini.isNull())
            write_set_ini(set_ini);
        MainWindow w;
        QVERIFY(w.run_startup_sequence());
        QVERIFY(w.isVisible());
        QCOMPARE(rules_closer_->titles.size(), opened);
        w.on_new_transcript();
        // on_new_transcript opens the rules window again under the same rule, which doubles the
        // count.
        QCOMPARE(rules_closer_->titles.size(), 2 * opened);
        for (const QString &title : rules_closer_->titles)
            QCOMPARE(title, QString(33, u' ') + QStringLiteral("《公 安 法 制》"));
        w.close();
    }

    void plain_look_after_scheme()
    {
        visual_style::apply(QStringLiteral("2"));
        // Going from a scheme back to "4" must report success, clear the sheet and restore the
        // style's standard Highlight.
        QVERIFY(visual_style::apply(QStringLiteral("4")));
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(QApplication::palette().color(QPalette::Highlight),
                 QApplication::style()->standardPalette().color(QPalette::Highlight));
    }

    // Zero seconds are dropped, then zero minutes; midnight leaves no time at all. Nonzero seconds
    // keep every unit, zeros included, with no leading zeros: 0:00:05 gives "0时0分5秒".
    void status_line_text_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("date_and_time");
        const QDate d(2026, 1, 2);
        QTest::newRow("14:30:00 drops seconds") << QDateTime(d, QTime(14, 30, 0)) << "2026年1月2日    14时30分";
        QTest::newRow("14:00:00 hour alone") << QDateTime(d, QTime(14, 0, 0)) << "2026年1月2日    14时";
        QTest::newRow("0:00:00 empty") << QDateTime(d, QTime(0, 0, 0)) << "2026年1月2日    ";
        QTest::newRow("no leading zeros") << QDateTime(d, QTime(9, 5, 7)) << "2026年1月2日    9时5分7秒";
        QTest::newRow("zero hour kept before seconds") << QDateTime(d, QTime(0, 0, 5)) << "2026年1月2日    0时0分5秒";
        QTest::newRow("zero minute kept before seconds")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 0, 59)) << "2026年12月31日    23时0分59秒";
    }

    void status_line_text()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, date_and_time);
        // The layout is status, 14 spaces, "当前日期： ", then date and time. For 14:30:00 that gives "
        // 已保存" + 14 spaces + "当前日期： 2026年1月2日    14时30分".
        QCOMPARE(status_line(QStringLiteral(" 已保存"), now),
                 QStringLiteral(" 已保存") + QString(14, u' ') + QStringLiteral("当前日期： ") + date_and_time);
    }

    // A message written straight into the pane stays until the next second.
    void clock_tick_rewrites_pane()
    {
        // The fixed clock starts at 14:00:00 and moves only through advance, so each tick can be
        // placed to the millisecond.
        const clock_source::ScopedFixed clock(QDateTime(QDate(2026, 1, 2), QTime(14, 0, 0)));
        MainWindow w;
        w.values().status_text = QStringLiteral("状态");
        w.status_pane()->setText(QStringLiteral("直接写入"));
        // At 999 ms no second has passed, so the pane keeps the text written into it.
        clock_source::advance(999);
        QCOMPARE(w.status_pane()->text(), QStringLiteral("直接写入"));
        clock_source::advance(1);
        // The tick rebuilds the line from values().status_text, not from what the pane showed.
        QCOMPARE(w.status_pane()->text(),
                 status_line(QStringLiteral("状态"), QDateTime(QDate(2026, 1, 2), QTime(14, 0, 1))));
        // Two more seconds take the clock to 14:00:03.
        clock_source::advance(2000);
        QCOMPARE(w.status_pane()->text(),
                 status_line(QStringLiteral("状态"), QDateTime(QDate(2026, 1, 2), QTime(14, 0, 3))));
    }

    void page_switching_keeps_contents()
    {
        MainWindow w;
        w.show();
        auto *next = child<QPushButton>(w, "nextPageButton");
        auto *previous = child<QPushButton>(w, "previousPageButton");
        auto *page1 = child<QWidget>(w, "contentPage1");
        auto *page2 = child<QWidget>(w, "contentPage2");
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("contentPage3"))); // made once the window is painted
        // QTRY_VERIFY spins the event loop until the window has painted and made the later pages.
        QTRY_VERIFY(w.findChild<QWidget *>(QStringLiteral("contentPage3")));
        auto *page3 = child<QWidget>(w, "contentPage3");
        auto *page4 = child<QWidget>(w, "contentPage4");

        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(page1->isHidden() && page2->isHidden());
        QVERIFY(page3->isVisible() && page4->isVisible());
        QCOMPARE(page3->geometry(), QRect(1, 59, 517, 510));
        QCOMPARE(page4->geometry(), QRect(519, 59, 500, 510));
        QVERIFY(!next->isEnabled() && previous->isEnabled());
        for (int slot = 11; slot <= 24; ++slot) {
            w.question_box(slot)->lineEdit()->setFocus();
            type(w.question_box(slot)->lineEdit(), QStringLiteral("问%1").arg(slot));
            // Questions are filled by key events and answers through set_text, so both routes must
            // survive the round trip.
            w.set_text({Field::Answer, slot}, QStringLiteral("答%1").arg(slot));
        }

        QTest::mouseClick(previous, Qt::LeftButton);
        QVERIFY(page1->isVisible() && page2->isVisible());
        // Pages 3 and 4 are moved to x 1660, past the 1025-wide window, instead of being hidden.
        QCOMPARE(page3->x(), 1660);
        QCOMPARE(page4->x(), 1660);
        QVERIFY(!w.rect().intersects(page3->geometry()));
        QVERIFY(next->isEnabled() && !previous->isEnabled());

        QTest::mouseClick(next, Qt::LeftButton);
        for (int slot = 11; slot <= 24; ++slot) {
            QCOMPARE(w.text({Field::Question, slot}), QStringLiteral("问%1").arg(slot));
            QCOMPARE(w.text({Field::Answer, slot}), QStringLiteral("答%1").arg(slot));
        }
    }

    void panels()
    {
        MainWindow w;
        w.show();
        w.make_later_parts();
        auto *notes = child<QWidget>(w, "caseNotesPanel");
        QTest::mouseClick(child<QPushButton>(w, "caseNotesButton"), Qt::LeftButton);
        QVERIFY(notes->isVisible());
        QCOMPARE(notes->geometry(), QRect(519, 59, 500, 510));
        // The panel reaches under the side buttons; they must stay on top.
        for (const char *name : {"caseNotesButton", "previousPageButton", "nextPageButton"}) {
            auto *button = child<QWidget>(w, name);
            QCOMPARE(w.centralWidget()->childAt(button->geometry().center()), button);
        }
        QTest::mouseClick(child<QPushButton>(w, "caseNotesButton"), Qt::LeftButton);
        QVERIFY(notes->isHidden());

        auto *ftp = child<QWidget>(w, "ftpPanel");
        // The panel is moved away first, so the check below proves that opening it puts it back at
        // (1, 0).
        ftp->move(30, 30);
        QVERIFY(test_support::trigger(w, "actionFtpSettings"));
        QVERIFY(ftp->isVisible());
        QCOMPARE(ftp->pos(), QPoint(1, 0));
        QVERIFY(test_support::trigger(w, "actionFtpSettings"));
        QVERIFY(ftp->isHidden());

        auto *recording = child<QWidget>(w, "recordingPanel");
        QVERIFY(test_support::trigger(w, "actionOpenRecording"));
        // Two triggers leave the panel visible, so opening the recording panel is not a toggle.
        QVERIFY(test_support::trigger(w, "actionOpenRecording"));
        QVERIFY(recording->isVisible());
        QCOMPARE(recording->pos(), QPoint(1, -1));
        QVERIFY(test_support::trigger(w, "actionCloseRecording"));
        QVERIFY(recording->isHidden());

        const char *viewer[] = {"textViewerEdit", "printViewerButton", "closeViewerButton"};
        for (const char *name : viewer)
            child<QWidget>(w, name)->show();
        QTest::mouseClick(child<QPushButton>(w, "closeViewerButton"), Qt::LeftButton);
        for (const char *name : viewer)
            QVERIFY2(child<QWidget>(w, name)->isHidden(), name);
    }

    void telephone_digits_only_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Only ASCII 0 to 9 are kept; letters, signs, blanks and full-width digits are dropped.
        QTest::newRow("letters dropped") << "138ab00x1"
                                         << "138001";
        QTest::newRow("sign and blank dropped") << "-12 3"
                                                << "123";
        QTest::newRow("full-width digits dropped") << "１２3"
                                                   << "3";
    }

    void telephone_digits_only()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        MainWindow w;
        auto *telephone = child<QLineEdit>(w, "telephoneEdit");
        type(telephone, typed);
        QCOMPARE(telephone->text(), kept);
    }

    void command_line_home_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("home");
        // The first argument is taken as the program name. --home takes the next argument or the
        // text after "=", and a missing value leaves home empty.
        QTest::newRow("none") << QStringList{"scrivel"} << "";
        QTest::newRow("separate value") << QStringList{"scrivel", "--home", "/srv/笔录"} << "/srv/笔录";
        QTest::newRow("joined value") << QStringList{"scrivel", "--home=/srv/a b"} << "/srv/a b";
        QTest::newRow("missing value") << QStringList{"scrivel", "--home"} << "";
        QTest::newRow("program name is not an option") << QStringList{"--home", "x"} << "";
    }

    void command_line_home()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, home);
        QCOMPARE(parse_command_line(arguments).home, home);
    }

    void close_action_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("opened");
        // The value is trimmed and then compared case-sensitively with "on".
        QTest::newRow("on") << "on" << true;
        QTest::newRow("on with blanks around") << "  on " << true;
        QTest::newRow("On is not on") << "On" << false;
        QTest::newRow("off") << "off" << false;
        QTest::newRow("missing") << "" << false;
    }

    void close_action()
    {
        QFETCH(QString, control);
        QFETCH(bool, opened);
        write_set_ini(QStringLiteral("[close]\ncontrol=") + control
                      + QStringLiteral("\nurl=http://www.mohrss.gov.cn/\n"));
        MainWindow w;
        w.show();
        // Scripting starts after show, so only the close is recorded; close must still return
        // true.
        launcher::ScopedScripted scripted;
        QVERIFY(w.close());
        QCOMPARE(opened_urls(), opened ? QStringList{"http://www.mohrss.gov.cn/"} : QStringList{});
    }

    // The start-up writes the program's entry on the user's desktop, pointing
    // at this program folder.
    void startup_writes_desktop_entry()
    {
        const QString link = user_dirs_.desktop() + QStringLiteral("/Scrivel.desktop");
        QFile::remove(link);
        MainWindow w;
        // Set.ini is written after the window is built, so the test relies on it being read during
        // the start-up sequence.
        write_set_ini(QStringLiteral("[pop]\ntanchu=0\n"));
        w.run_startup_sequence();
        const QString text = QString::fromUtf8(test_files::read(link));
        // The Exec line runs this executable with " --home " and the program folder.
        QVERIFY2(text.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath()
                               + QStringLiteral(" --home ") + dir_.path() + u'\n'),
                 qPrintable(text));
        w.close();
    }

    // Each menu entry hands its own address to the browser, once.
    void menu_links_open_their_addresses()
    {
        MainWindow w;
        launcher::ScopedScripted scripted;
        // The police menu holds shell::province_count entries; indices 0, 13 and 21 check the
        // first, a middle and the last.
        const QList<QAction *> provinces = w.findChild<QMenu *>(QStringLiteral("menuPolice"))->actions();
        QCOMPARE(provinces.size(), shell::province_count);
        QStringList expected;
        for (int i : {0, 13, 21}) {
            QCOMPARE(provinces[i]->text(), shell::province_link(i).caption);
            provinces[i]->trigger();
            expected << shell::province_link(i).url;
        }
        child<QAction>(w, "actionSogouDownload")->trigger();
        child<QAction>(w, "actionJidianDownload")->trigger();
        child<QAction>(w, "actionWebsite")->trigger();
        expected << shell::sogou_pinyin_link().url << shell::jidian_wubi_link().url << shell::home_page_link().url;
        // The comparison is ordered and exact, so each trigger must open exactly one address, in
        // call order.
        QCOMPARE(opened_urls(), expected);
    }

    // "退出" ends the program from wherever it is, a modal loop included.
    void exit_ends_every_loop()
    {
        MainWindow w;
        bool modal_returned = false;
        // A nested event loop stands in for a modal dialog, and the exit action fires from inside
        // it.
        QTimer::singleShot(0, [&] {
            QEventLoop modal;
            QTimer::singleShot(0, [&] { child<QAction>(w, "actionExit")->trigger(); });
            modal.exec();
            modal_returned = true;
        });
        // If exit ends no loop, this ends the run with code 1 after 10 s, and the check below
        // fails instead of hanging.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(1); }); // bound only
        // Exit code 0 and the nested loop having returned show that both loops ended.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(modal_returned);
    }
};

// QTEST_MAIN builds the QApplication before the test object.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
