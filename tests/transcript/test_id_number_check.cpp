// The ID-number check on its own: what it finds wrong with a number against
// sex, age and the transcript's start date, and the warning that names it.
#include "transcript/document_messages.h"
#include "transcript/id_number_check.h"
#include "transcript/memory_form.h"

#include <QtTest>

using namespace transcript;
namespace msg = transcript::document_messages;

namespace {

// Start date of the transcript used by most rows; ages are counted up to it, so a number born
// 1990-01-01 means 36 on 2026-07-13.
const QDate start(2026, 7, 13);

// Turns a mismatch into the short tag used in the data table's expected column, so a failing
// QCOMPARE prints readable lists; a value outside the switch gives an empty string.
QString name(IdMismatch m)
{
    switch (m) {
    case IdMismatch::Form: return QStringLiteral("form");
    case IdMismatch::CheckDigit: return QStringLiteral("check digit");
    case IdMismatch::NoSuchBirthDate: return QStringLiteral("no such birth date");
    case IdMismatch::BirthAfterStart: return QStringLiteral("born after start");
    case IdMismatch::Sex: return QStringLiteral("sex");
    case IdMismatch::Age: return QStringLiteral("age");
    }
    return QString();
}

// What the warning says of each mismatch, in a word the officer reads.
QString named_in_warning(IdMismatch m)
{
    // Form and check digit are matched against the shared message texts the check itself uses; the
    // other four only against a fragment the full warning must hold, as in "出生日期 19900230 不存在" in
    // warning_texts.
    switch (m) {
    case IdMismatch::Form: return msg::id_form;
    case IdMismatch::CheckDigit: return msg::id_check_digit;
    case IdMismatch::NoSuchBirthDate: return QStringLiteral("不存在");
    case IdMismatch::BirthAfterStart: return QStringLiteral("晚于笔录日期");
    case IdMismatch::Sex: return QStringLiteral("性别");
    case IdMismatch::Age: return QStringLiteral("年龄");
    }
    return QString();
}

} // namespace

class TestIdNumberCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the particulars and the mismatches expected, in the order the check reports
    // them; an empty list means the number passes and no warning may be produced.
    void finds_what_does_not_match_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QStringList>("expected"); // names of the mismatches, in order

        const QString id = QStringLiteral("身份证");
        const QString male = QStringLiteral("男");
        const QString female = QStringLiteral("女");
        const QStringList none;
        // 220102199001011239: born 1990-01-01, male, 36 at the start date.
        const QString zhang = QStringLiteral("220102199001011239");

        QTest::newRow("valid, male") << id << zhang << male << QStringLiteral("36") << start << none;
        // X stands as the 18th character for a check value of ten; the 17th digit 2 is even, which
        // these rows pair with 女.
        QTest::newRow("valid, female, X")
            << id << QStringLiteral("11010519491231002X") << female << QStringLiteral("76") << start << none;
        QTest::newRow("valid, female, even sex digit")
            << id << QStringLiteral("440301198510150043") << female << QStringLiteral("40") << start << none;
        // Lower-case x, surrounding blanks (ordinary or full-width U+3000) and full-width digits
        // or Ｘ are all accepted, so the number is evened out before its digits are read.
        QTest::newRow("lower-case x") << id << QStringLiteral("11010519491231002x") << female << QStringLiteral("76")
                                      << start << none;
        QTest::newRow("blanks around") << id << QStringLiteral("  ") + zhang + QStringLiteral(" ") << male
                                       << QStringLiteral("36") << start << none;
        QTest::newRow("full-width blanks around") << id << QStringLiteral("\u3000") + zhang + QStringLiteral("\u3000")
                                                  << male << QStringLiteral("36") << start << none;
        QTest::newRow("full-width digits") << id << QStringLiteral("２２０１０２１９９００１０１１２３９") << male
                                           << QStringLiteral("36") << start << none;
        QTest::newRow("full-width digits and Ｘ") << id << QStringLiteral("１１０１０５１９４９１２３１００２Ｘ")
                                                  << female << QStringLiteral("76") << start << none;
        // Full-width digits are still weighed for the check digit: 4 where 9 belongs is caught
        // just as with ASCII digits.
        QTest::newRow("full-width digit, wrong check digit")
            << id << QStringLiteral("２２０１０２１９９００１０１１２３４") << male << QStringLiteral("36") << start
            << QStringList{QStringLiteral("check digit")};
        // A 15-digit number holds a six-digit date read as 19YY: 491231 gives 1949-12-31, 76 at
        // the start date.
        QTest::newRow("15 digits, 19YY") << id << QStringLiteral("110105491231002") << female << QStringLiteral("76")
                                         << start << none;
        // 001231 is read as 1900-12-31, 125 years before the start, so 25 is an age mismatch; read
        // as 2000 it would have matched.
        QTest::newRow("15 digits, born 1900, not 2000")
            << id << QStringLiteral("110105001231002") << female << QStringLiteral("25") << start
            << QStringList{QStringLiteral("age")};
        QTest::newRow("15 digits, sex") << id << QStringLiteral("110105491231002") << male << QStringLiteral("76")
                                        << start << QStringList{QStringLiteral("sex")};
        // 490230 is 1949-02-30, which does not exist; age is left empty so only the date is
        // reported.
        QTest::newRow("15 digits, no such date") << id << QStringLiteral("110105490230002") << female << QString()
                                                 << start << QStringList{QStringLiteral("no such birth date")};

        // The same number as zhang with its last digit 4 instead of 9.
        QTest::newRow("check digit") << id << QStringLiteral("220102199001011234") << male << QStringLiteral("36")
                                     << start << QStringList{QStringLiteral("check digit")};
        // X is refused where the computed check value is a digit.
        QTest::newRow("X where a digit belongs")
            << id << QStringLiteral("22010219900101123X") << male << QStringLiteral("36") << start
            << QStringList{QStringLiteral("check digit")};
        QTest::newRow("30 February") << id << QStringLiteral("220102199002301238") << male << QStringLiteral("36")
                                     << start << QStringList{QStringLiteral("no such birth date")};
        // Born 2026-07-14, one day after the start; with no age given only the date is reported.
        QTest::newRow("born the day after the start") << id << QStringLiteral("220102202607141235") << male << QString()
                                                      << start << QStringList{QStringLiteral("born after start")};
        // Born on the start day itself passes, with age 0.
        QTest::newRow("born on the start day")
            << id << QStringLiteral("220102202607131248") << female << QStringLiteral("0") << start << none;
        QTest::newRow("sex: male number, 女")
            << id << zhang << female << QStringLiteral("36") << start << QStringList{QStringLiteral("sex")};
        QTest::newRow("sex: female number, 男") << id << QStringLiteral("440301198510150043") << male
                                                << QStringLiteral("40") << start << QStringList{QStringLiteral("sex")};
        // An empty sex skips the sex comparison.
        QTest::newRow("sex not given") << id << zhang << QString() << QStringLiteral("36") << start << none;
        // The age may differ by one year either way: 35 and 37 pass for 36, while 34 and 38 are
        // reported.
        QTest::newRow("age one less") << id << zhang << male << QStringLiteral("35") << start << none;
        QTest::newRow("age one more") << id << zhang << male << QStringLiteral("37") << start << none;
        QTest::newRow("age two more") << id << zhang << male << QStringLiteral("38") << start
                                      << QStringList{QStringLiteral("age")};
        QTest::newRow("age two less") << id << zhang << male << QStringLiteral("34") << start
                                      << QStringList{QStringLiteral("age")};
        // Full-width digits followed by 岁 are read as 36.
        QTest::newRow("age with 岁, full-width") << id << zhang << male << QStringLiteral("３６岁") << start << none;
        QTest::newRow("age not given") << id << zhang << male << QString() << start << none;
        // An age that is not a number is not compared at all.
        QTest::newRow("age not a number") << id << zhang << male << QStringLiteral("不详") << start << none;
        // Born 1990-07-14: 35 on 2026-07-13, the birthday not yet reached.
        QTest::newRow("birthday the day after the start: 34 accepted")
            << id << QStringLiteral("220102199007141237") << male << QStringLiteral("34") << start << none;
        // With the birthday one day after the start the exact age is 35, so 34 is one off and
        // passes, while 37 is two off.
        QTest::newRow("birthday the day after the start: 37 is two off")
            << id << QStringLiteral("220102199007141237") << male << QStringLiteral("37") << start
            << QStringList{QStringLiteral("age")};
        // With an invalid start date neither age nor born-after-start is checked, even for a birth
        // after the start and age 99.
        QTest::newRow("no start date: neither age nor date compared")
            << id << QStringLiteral("220102202607141235") << male << QStringLiteral("99") << QDate() << none;
        // Several mismatches are all reported, in the order check digit, sex, age.
        QTest::newRow("check digit, sex and age at once")
            << id << QStringLiteral("220102199001011234") << female << QStringLiteral("50") << start
            << QStringList{QStringLiteral("check digit"), QStringLiteral("sex"), QStringLiteral("age")};

        // Wrong length, a letter or a blank inside, or X in a 15-digit number are form errors, and
        // no other check is reported with them.
        QTest::newRow("17 digits") << id << zhang.left(17) << male << QString() << start
                                   << QStringList{QStringLiteral("form")};
        QTest::newRow("19 digits") << id << zhang + u'1' << male << QString() << start
                                   << QStringList{QStringLiteral("form")};
        QTest::newRow("letter inside") << id << QStringLiteral("2201021990O1011239") << male << QString() << start
                                       << QStringList{QStringLiteral("form")};
        QTest::newRow("blank inside") << id << QStringLiteral("220102 199001011239") << male << QString() << start
                                      << QStringList{QStringLiteral("form")};
        QTest::newRow("15 characters ending in X") << id << QStringLiteral("11010549123100X") << female << QString()
                                                   << start << QStringList{QStringLiteral("form")};

        // An empty or blank number gives no mismatch.
        QTest::newRow("empty number") << id << QString() << male << QStringLiteral("36") << start << none;
        QTest::newRow("only blanks") << id << QStringLiteral("   ") << male << QStringLiteral("36") << start << none;
        // Only 身份证 and 居民身份证 are checked; another kind or no kind passes even a number whose check
        // digit is wrong.
        QTest::newRow("护照 is not checked")
            << QStringLiteral("护照") << QStringLiteral("E12345678") << male << QStringLiteral("36") << start << none;
        QTest::newRow("no kind is not checked")
            << QString() << QStringLiteral("220102199001011234") << male << QStringLiteral("36") << start << none;
        QTest::newRow("居民身份证 is checked")
            << QStringLiteral("居民身份证") << QStringLiteral("220102199001011234") << male << QStringLiteral("36")
            << start << QStringList{QStringLiteral("check digit")};
    }

    // Builds the particulars from the row, compares the tags of the reported mismatches in order,
    // then requires an empty warning for a good number, or one that opens with the lead text and
    // names every mismatch.
    void finds_what_does_not_match()
    {
        QFETCH(QString, kind);
        QFETCH(QString, number);
        QFETCH(QString, sex);
        QFETCH(QString, age);
        QFETCH(QDate, start);
        QFETCH(QStringList, expected);

        const IdCheck check = check_id_number({kind, number, sex, age, start});
        QStringList found;
        for (IdMismatch m : check.mismatches)
            found << name(m);
        QCOMPARE(found, expected);

        if (expected.isEmpty()) {
            QCOMPARE(check.warning, QString());
            return;
        }
        QVERIFY2(check.warning.startsWith(msg::id_warning_lead), qPrintable(check.warning));
        for (IdMismatch m : check.mismatches)
            QVERIFY2(check.warning.contains(named_in_warning(m)), qPrintable(check.warning));
    }

    // Pins the full texts: mismatches joined by "；" in the order found, closed by "。请核对。"; the
    // date case quotes the eight date digits from the number.
    void warning_texts()
    {
        QCOMPARE(check_id_number({QStringLiteral("身份证"), QStringLiteral("220102199001011234"), QStringLiteral("女"),
                                  QStringLiteral("50"), start})
                     .warning,
                 QStringLiteral("证件号码可能有误：第18位校验码不对，号码中有输错的数字；号码表示男性，性别填的是“女”；"
                                "按号码笔录时应为36岁，年龄填的是“50”。请核对。"));
        QCOMPARE(check_id_number({QStringLiteral("身份证"), QStringLiteral("220102199002301238"), QStringLiteral("男"),
                                  QString(), start})
                     .warning,
                 QStringLiteral("证件号码可能有误：号码中的出生日期 19900230 不存在。请核对。"));
    }

    // id_particulars reads the five fields off the form and builds the start date from year, month
    // and day.
    void reads_the_form()
    {
        MemoryForm form;
        form.set_text({Field::IdKind}, QStringLiteral("身份证"));
        form.set_text({Field::IdNumber}, QStringLiteral(" 220102199001011239"));
        form.set_text({Field::Sex}, QStringLiteral("男"));
        form.set_text({Field::Age}, QStringLiteral("36"));
        form.set_text({Field::StartYear}, QStringLiteral("2026"));
        form.set_text({Field::StartMonth}, QStringLiteral("7"));
        form.set_text({Field::StartDay}, QStringLiteral("13"));
        const IdParticulars p = id_particulars(form);
        QCOMPARE(p.kind, QStringLiteral("身份证"));
        // The number is kept as typed, leading blank included; trimming happens inside the check,
        // as the "blanks around" row shows.
        QCOMPARE(p.number, QStringLiteral(" 220102199001011239")); // as typed
        QCOMPARE(p.sex, QStringLiteral("男"));
        QCOMPARE(p.age, QStringLiteral("36"));
        QCOMPARE(p.start, start);
        // Day 32 gives an invalid date, which switches off the date-based comparisons as in the
        // "no start date" row.
        form.set_text({Field::StartDay}, QStringLiteral("32"));
        QVERIFY(!id_particulars(form).start.isValid());
    }

    // A warning takes the status line; once the number is right only an ID
    // warning is taken away, other texts stay.
    void status_line_after_a_check()
    {
        const QString warning = QStringLiteral("证件号码可能有误：第18位校验码不对，号码中有输错的数字。请核对。");
        const QString saved = msg::saved_in();
        QCOMPARE(status_after_id_check(saved, warning), warning);
        // An earlier ID warning is cleared once the check finds nothing.
        QCOMPARE(status_after_id_check(warning, QString()), QString());
        QCOMPARE(status_after_id_check(saved, QString()), saved);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestIdNumberCheck)
#include "test_id_number_check.moc"
