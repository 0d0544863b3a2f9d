/*
 * Tests compose_transcript by filling a MemoryForm and composing it into a WordProcessorLink that
 * records the runs typed into it. The recorded runs are compared with expected ones built from
 * helpers: heading, particulars, question and answer slots, footers, page breaks and ruled filler
 * lines. Each test gets an empty program folder through ScopedProgramDir, and its Set.ini supplies
 * the footer lines. The layout rows check pagination by printed lines and the spacing of the time
 * line by byte width. The other tests check that the template written while composing matches
 * write_template, and that template writing can be skipped.
 */
#include "office/word_processor_link.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "transcript/document_composer.h"
#include "transcript/memory_form.h"
#include "transcript/template_file.h"

#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace office;
using namespace transcript;

using Runs = QList<TypedRun>;

namespace {

// The footer lines written into Set.ini under [fenye]; the expected footers use the same text.
const QString hang1 = QStringLiteral("被询问人签名：");
const QString hang2 = QStringLiteral("第    页");

// Every body run is 14 pt, not bold and left-aligned; only the underline varies.
TypedRun run(const QString &text, bool underline = false)
{
    return TypedRun{text, 14, false, underline, Alignment::Left};
}

// The title is the only run at 22 pt, bold and centred.
Runs heading()
{
    return {TypedRun{QStringLiteral("公 安 询 问 笔 录\r\n\r\n"), 22, true, false, Alignment::Center}};
}

// The particulars of base_form() with the given join text.
Runs particulars(const QString &month, const QString &day, const QString &join)
{
    const QString b17(17, u' ');
    return {
        run("笔录起至时间："),
        run("  2012", true),
        run("年"),
        run("  " + month, true),
        run("月"),
        run("  " + day, true),
        run("日"),
        run("  9", true),
        run("时"),
        run("  30", true),
        run(join),
        run("  11", true),
        run("时"),
        run("  5", true),
        run("分\r\n"),
        run("笔录地点："),
        run("劳动监察大队询问室" + QString(33, u' ') + "\r\n", true),
        run("被询问人姓名："),
        run(" 张三 ", true),
        run(" 性别："),
        run(" 男 ", true),
        run(" 户籍所在地："),
        run("河南省郑州市" + QString(12, u' ') + "\r\n", true),
        run("身份证件种类："),
        run(" 身份证 ", true),
        run(" 号码："),
        run("410100199001011234", true),
        run("  年龄："),
        run("34" + QString(22, u' ') + "\r\n", true),
        run("工作单位："),
        run("某某建筑公司", true),
        run("   职务："),
        run("工人", true),
        run("   文化程度："),
        run("初中" + QString(27, u' ') + "\r\n", true),
        run("电话："),
        run("13800000000", true),
        run("   住址："),
        run("工地宿舍" + QString(80, u' ') + "\r\n", true),
        run("询问人姓名："),
        run("  李四  ", true),
        run(" 其他参加人："),
        run("  王五  ", true),
        run(" 记录人："),
        run("  赵六" + b17 + "\r\n\r\n", true),
        run("笔 录 内 容：\r\n"),
    };
}

QString question(int k)
{
    return QStringLiteral("问：第%1问").arg(k);
}
QString answer(int k)
{
    return QStringLiteral("答：第%1答").arg(k);
}

// Each slot becomes two underlined runs, the question and then the answer, each padded with 66
// blanks and ended by CR LF, so every slot takes two printed lines.
Runs qa(int first, int last)
{
    Runs runs;
    for (int k = first; k <= last; ++k) {
        runs << run(question(k) + QString(66, u' ') + "\r\n", true)
             << run(answer(k) + QString(66, u' ') + "\r\n", true);
    }
    return runs;
}

// Two footer lines, each indented by two blanks. The second one ends with CR LF only when
// break_after is set.
Runs footer(bool break_after, const QString &h1 = hang1, const QString &h2 = hang2)
{
    return {run("  " + h1 + "\r\n"), run("  " + h2 + (break_after ? "\r\n" : ""))};
}

// A page break typed after a footer that more slots follow.
Runs page_break()
{
    // The break is a single form-feed run.
    return {run("\f")};
}

Runs ruled(int lines)
{
    // Underlined blank lines of 69 blanks that fill the rest of the last page before its footer.
    return Runs(lines, run(QString(69, u' ') + "\r\n", true));
}

// Place and PlaceList are typed joined together, as 劳动监察大队 plus 询问室, and so are Household and
// HouseholdList; particulars() expects exactly these values.
void fill_base(MemoryForm &form)
{
    const QList<QPair<Field, QString>> values = {
        {Field::StartYear, "2012"},
        {Field::StartMonth, "7"},
        {Field::StartDay, "13"},
        {Field::StartHour, "9"},
        {Field::StartMinute, "30"},
        {Field::EndHour, "11"},
        {Field::EndMinute, "5"},
        {Field::Place, "劳动监察大队"},
        {Field::PlaceList, "询问室"},
        {Field::Name, "张三"},
        {Field::Sex, "男"},
        {Field::Household, "河南省"},
        {Field::HouseholdList, "郑州市"},
        {Field::IdKind, "身份证"},
        {Field::IdNumber, "410100199001011234"},
        {Field::Age, "34"},
        {Field::WorkUnit, "某某建筑公司"},
        {Field::Post, "工人"},
        {Field::Education, "初中"},
        {Field::Telephone, "13800000000"},
        {Field::Address, "工地宿舍"},
        {Field::Inquirer, "李四"},
        {Field::OtherParticipant, "王五"},
        {Field::Recorder, "赵六"},
    };
    for (const auto &[field, text] : values)
        form.set_text({field}, text);
}

} // namespace

class TestComposer : public QObject
{
    Q_OBJECT

private:
    // Created in init and destroyed in cleanup, so every test function and data row starts with an
    // empty program folder.
    std::unique_ptr<test_files::ScopedProgramDir> home;

    // Writes Set.ini as GBK. Without the [fenye] section the footer lines are typed empty, as the
    // "hang1 and hang2 missing" row expects.
    void write_set_ini(bool with_footer)
    {
        QFile f(paths::set_ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(gbk::encode("[biaoti]\r\nbiaoti1=x\r\n"));
        if (with_footer)
            f.write(gbk::encode("[fenye]\r\nhang1=" + hang1 + "\r\nhang2=" + hang2 + "\r\n"));
    }

    // Runs are compared one by one first, so the first run that differs is reported with its text.
    // The sizes are compared after that, which catches a missing or extra tail.
    static void compare_runs(const Runs &actual, const Runs &expected)
    {
        for (qsizetype i = 0; i < qMin(actual.size(), expected.size()); ++i) {
            const TypedRun &a = actual[i];
            const TypedRun &e = expected[i];
            const QByteArray where = "run " + QByteArray::number(i) + ": " + e.text.toUtf8();
            QVERIFY2(a.text == e.text, where + " typed as: " + a.text.toUtf8());
            QVERIFY2(a.font_size == e.font_size && a.bold == e.bold && a.underline == e.underline
                         && a.alignment == e.alignment,
                     where + " has other formatting");
        }
        QCOMPARE(actual.size(), expected.size());
    }

private slots:
    void init()
    {
        home = std::make_unique<test_files::ScopedProgramDir>();
        QVERIFY(home->isValid());
    }

    void cleanup() { home.reset(); }

    void layout_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QList<int>>("questions"); // slots with question and answer
        QTest::addColumn<QList<int>>("answers");   // slots with an answer only
        QTest::addColumn<bool>("footer_in_set_ini");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("join");
        QTest::addColumn<Runs>("body");

        // slots_(a, b) lists the slots from a to b inclusive.
        auto slots_ = [](int first, int last) {
            QList<int> s;
            for (int k = first; k <= last; ++k)
                s << k;
            return s;
        };
        const QList<int> none;
        // The join between the start minute and the end hour loses one blank for each of month and
        // day that takes two bytes, second gap first. With 7 and 13 it is 分, three blanks, 至, two
        // blanks; with 07 and 13 it is two and two.
        const QString one_two_byte = QStringLiteral("分   至  ");

        QTest::newRow("7/13: one of month and day 2 bytes")
            << "7"
            << "13" << none << none << true << "" << one_two_byte << Runs{};
        QTest::newRow("07/13: both 2 bytes") << "07"
                                             << "13" << none << none << true << ""
                                             << "分  至  " << Runs{};
        QTest::newRow("7/5: neither 2 bytes") << "7"
                                              << "5" << none << none << true << ""
                                              << "分   至   " << Runs{};
        // 七 counts as two bytes like 13, so it gives the same join as 7/13.
        QTest::newRow("month in Chinese counts its bytes")
            << "七"
            << "5" << none << none << true << "" << one_two_byte << Runs{};
        // Answers in slots 1 and 24 with no question type nothing, so the body is empty; layout
        // still checks afterwards that they were saved.
        QTest::newRow("answers under empty questions are left out")
            << "7"
            << "13" << none << QList<int>{1, 24} << true << "" << one_two_byte << Runs{};
        // Page 1 holds 8 lines. One slot uses 2 of them, so 6 ruled lines fill the page before the
        // last footer.
        QTest::newRow("one question") << "7"
                                      << "13" << QList<int>{1} << none << true << "" << one_two_byte
                                      << qa(1, 1) + ruled(6) + footer(false);
        // Four slots fill page 1 exactly. The footer of a full page ends with a line break even
        // though no page follows.
        QTest::newRow("questions 1-4") << "7"
                                       << "13" << slots_(1, 4) << none << true << "" << one_two_byte
                                       << qa(1, 4) + footer(true);
        // Later pages hold 20 lines, that is ten slots. Slots 5-14 fill page 2, and since nothing
        // is filled after them, its footer ends without a break.
        QTest::newRow("questions 1-14, rest empty")
            << "7"
            << "13" << slots_(1, 14) << none << true << "" << one_two_byte
            << qa(1, 4) + footer(true) + page_break() + qa(5, 14) + footer(false);
        // An answer in slot 20 with an empty question types nothing, yet the footer of page 2 ends
        // with a line break.
        QTest::newRow("questions 1-14, a later answer filled")
            << "7"
            << "13" << slots_(1, 14) << QList<int>{20} << true << "" << one_two_byte
            << qa(1, 4) + footer(true) + page_break() + qa(5, 14) + footer(true);
        // Empty slots take no lines. Page 1 holds slots 4-7 and page 2 holds 8-17. Page 3 holds
        // 18-24, which make 14 lines, followed by 6 ruled ones.
        QTest::newRow("questions 1-3 empty, 4-24 filled") << "7"
                                                          << "13" << slots_(4, 24) << none << true << "" << one_two_byte
                                                          << qa(4, 7) + footer(true) + page_break() + qa(8, 17)
                + footer(true) + page_break() + qa(18, 24) + ruled(6) + footer(false);
        QTest::newRow("all 24 filled: last page full, no ruled lines")
            << "7"
            << "13" << slots_(1, 24) << none << true << "" << one_two_byte
            << qa(1, 4) + footer(true) + page_break() + qa(5, 14) + footer(true) + page_break() + qa(15, 24)
                + footer(false);
        // Slots 14-18 are empty and take no lines, so page 2 holds 5-13 and 19. Page 3 holds
        // 20-24: 10 lines plus 10 ruled ones.
        QTest::newRow("gap in the middle: the footer follows the slot that fills the page")
            << "7"
            << "13" << slots_(1, 13) + slots_(19, 24) << none << true << "" << one_two_byte
            << qa(1, 4) + footer(true) + page_break() + qa(5, 13) + qa(19, 19) + footer(true) + page_break()
                + qa(20, 24) + ruled(10) + footer(false);
        // Slots 2, 5, 9 and 10 fill page 1's 8 lines, so slot 11 starts page 2, where its 2 lines
        // and 18 ruled lines make 20.
        QTest::newRow("gaps before page 1 fills")
            << "7"
            << "13" << QList<int>{2, 5, 9, 10, 11} << none << true << "" << one_two_byte
            << qa(2, 2) + qa(5, 5) + qa(9, 10) + footer(true) + page_break() + qa(11, 11) + ruled(18) + footer(false);
        // Without [fenye] the footers are typed with empty text but keep their places.
        QTest::newRow("hang1 and hang2 missing")
            << "7"
            << "13" << slots_(1, 5) << none << false << "" << one_two_byte
            << qa(1, 4) + footer(true, "", "") + page_break() + qa(5, 5) + ruled(18) + footer(false, "", "");
        // Case notes are saved but never typed, so the body is the same as for one question.
        QTest::newRow("case notes with line breaks are not typed")
            << "7"
            << "13" << QList<int>{1} << none << true << "经过：\r\n第二行\n第三行" << one_two_byte
            << qa(1, 1) + ruled(6) + footer(false);
    }

    void layout()
    {
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QList<int>, questions);
        QFETCH(QList<int>, answers);
        QFETCH(bool, footer_in_set_ini);
        QFETCH(QString, notes);
        QFETCH(QString, join);
        QFETCH(Runs, body);

        write_set_ini(footer_in_set_ini);
        MemoryForm form;
        fill_base(form);
        form.set_text({Field::StartMonth}, month);
        form.set_text({Field::StartDay}, day);
        for (int k : questions) {
            form.set_text({Field::Question, k}, question(k));
            form.set_text({Field::Answer, k}, answer(k));
        }
        for (int k : answers)
            form.set_text({Field::Answer, k}, answer(k));
        form.set_text({Field::CaseNotes}, notes);

        WordProcessorLink link;
        compose_transcript(form, link);

        compare_runs(link.typed(), heading() + particulars(month, day, join) + body);

        // The notes are in the template and the field, on one line.
        const QString one_line = clean_case_notes(notes);
        QVERIFY(!one_line.contains(u'\n') && !one_line.contains(u'\r'));
        QCOMPARE(form.text({Field::CaseNotes}), one_line);
        QCOMPARE(profile::read_string(template_path(form), "set", "beizu"), one_line.trimmed());
        // Answers under empty questions are stored all the same.
        for (int k : answers)
            QCOMPARE(profile::read_string(template_path(form), "set", QStringLiteral("num%1").arg(22 + 2 * k)),
                     answer(k));
    }

    // Lines are counted as printed: a question or answer wider than the line
    // (about 33.6 em at 14 pt) takes two, and a slot that no longer fits on
    // its page goes to the next one after ruled lines and the footer.
    void wrapping_lines_count_as_printed_data()
    {
        QTest::addColumn<int>("long_slot"); // its answer wraps once (0: none)
        QTest::addColumn<QString>("address");
        QTest::addColumn<Runs>("body");

        // Forty full-width characters after 答： are wider than a line, so this answer prints on two
        // lines.
        const QString wide_answer = QStringLiteral("答：") + QString(40, u'很');
        // Slot 3's answer takes two lines, so slots 1-3 use 7 of page 1's 8 lines. Slot 4 no
        // longer fits, which leaves one ruled line before the footer.
        Runs wrapped = qa(1, 2) + Runs{run(question(3) + QString(66, u' ') + "\r\n", true)}
            + Runs{run(wide_answer + QString(66, u' ') + "\r\n", true)};
        QTest::newRow("an answer that wraps pushes the next slot over")
            << 3 << "工地宿舍"
            << wrapped + ruled(1) + footer(true) + page_break() + qa(4, 4) + ruled(18) + footer(false);
        // An address of 40 full-width characters wraps its particulars line and takes one of page
        // 1's lines, so slots 1-3 plus one ruled line fill the page.
        QTest::newRow("a wrapping address takes a line of page 1")
            << 0 << QString(40, u'址')
            << qa(1, 3) + ruled(1) + footer(true) + page_break() + qa(4, 4) + ruled(18) + footer(false);
        // "电话：13800000000   住址：" is 26 bytes: with 20 full-width
        // characters and a digit the line is 67 bytes, still one line; one
        // more byte wraps it.
        QTest::newRow("just under the line's width") << 0 << QString(20, u'址') + u'1' << qa(1, 4) + footer(true);
        QTest::newRow("just over the line's width")
            << 0 << QString(20, u'址') + QStringLiteral("12")
            << qa(1, 3) + ruled(1) + footer(true) + page_break() + qa(4, 4) + ruled(18) + footer(false);
    }

    void wrapping_lines_count_as_printed()
    {
        QFETCH(int, long_slot);
        QFETCH(QString, address);
        QFETCH(Runs, body);

        write_set_ini(true);
        MemoryForm form;
        fill_base(form);
        form.set_text({Field::Address}, address);
        for (int k = 1; k <= 4; ++k) {
            form.set_text({Field::Question, k}, question(k));
            form.set_text({Field::Answer, k}, answer(k));
        }
        if (long_slot > 0)
            form.set_text({Field::Answer, long_slot}, QStringLiteral("答：") + QString(40, u'很'));

        WordProcessorLink link;
        compose_transcript(form, link);
        const Runs typed = link.typed();
        qsizetype start = 0;
        // The heading and particulars change with the address, so only the body after the 笔 录 内 容
        // line is compared.
        while (start < typed.size() && typed[start].text != QStringLiteral("笔 录 内 容：\r\n"))
            ++start;
        QVERIFY(start < typed.size());
        compare_runs(typed.mid(start + 1), body);
    }

    // The template the composer leaves is the one write_template writes:
    // same keys, same order, same values.
    void template_written_while_composing()
    {
        write_set_ini(true);
        MemoryForm form;
        fill_base(form);
        // Every third slot gets a question and the slot after it an answer, so the table below
        // holds both filled and empty keys.
        for (int k = 1; k <= settings::slot_count; k += 3) {
            form.set_text({Field::Question, k}, question(k));
            form.set_text({Field::Answer, k + 1}, answer(k + 1));
        }
        form.set_text({Field::CaseNotes}, "第一行\r\n第二行");
        // The copy is taken before composing, because compose_transcript changes the form's case
        // notes.
        MemoryForm copy = form;

        WordProcessorLink link;
        compose_transcript(form, link);
        const QByteArray composed = test_files::read(template_path(form));
        // The file is removed so that the file compared next is written only by write_template.
        QVERIFY(QFile::remove(template_path(form)));

        QVERIFY(write_template(copy));
        QCOMPARE(composed, test_files::read(template_path(copy)));

        // Keys hold the fields of the key table, gaps included.
        const QList<QPair<const char *, QString>> stored = {
            {"num1", "2012"},
            {"num7", "5"},
            {"num9", "询问室"},
            {"num11", "男"},
            {"num13", "郑州市"},
            {"num15", "410100199001011234"},
            {"num75", "34"},
            {"num16", "某某建筑公司"},
            {"num17", "工人"},
            {"num87", "初中"},
            {"num18", "13800000000"},
            {"num22", "赵六"},
            {"num23", question(1)},
            {"num24", ""},
            {"num26", answer(2)},
            {"num65", question(22)},
            {"num68", answer(23)},
            {"num70", ""},
            {"beizu", "第一行  第二行"},
        };
        // The template is read as GB18030, which covers GBK.
        const profile::Reader reader(template_path(form), profile::FileText::Gb18030);
        for (const auto &[key, value] : stored)
            QVERIFY2(reader.value("set", key) == value, key);
    }

    void composing_without_template()
    {
        write_set_ini(true);
        MemoryForm form;
        fill_base(form);
        form.set_text({Field::Question, 1}, question(1));
        form.set_text({Field::CaseNotes}, "a\r\nb");

        WordProcessorLink with_template;
        // Composing a copy leaves form with its original case notes for the run without template
        // writes.
        MemoryForm copy = form;
        compose_transcript(copy, with_template);
        // The first run must have written a template; removing it lets the second run show that it
        // writes none.
        QVERIFY(QFile::remove(template_path(form)));

        WordProcessorLink without;
        // With TemplateWrites::Skip no file is written and the notes stay as given, yet the typed
        // runs must match the first run's.
        compose_transcript(form, without, TemplateWrites::Skip);

        QVERIFY(!QFile::exists(template_path(form)));
        QCOMPARE(form.text({Field::CaseNotes}), QStringLiteral("a\r\nb"));
        compare_runs(without.typed(), with_template.typed());
    }
};

QTEST_GUILESS_MAIN(TestComposer)
#include "test_composer.moc"
