/*
 * Checks a typed ID number against the other particulars of the transcript and builds one warning
 * text. check_id_number normalises the number and splits an 18- or 15-digit form into its birth
 * date and sex digit. It records each mismatch twice, as an enum value and as a message, and joins
 * the messages into the warning. id_particulars reads the inputs from the form, and
 * status_after_id_check decides what the status line shows once a check is done.
 */
#include "transcript/id_number_check.h"

#include "transcript/document_messages.h"
#include "transcript/transcript_form.h"

#include <array>
#include <cstdlib>

namespace transcript {

namespace msg = document_messages;

namespace {

// Full-width digits and X count as their ASCII twins, and lower-case x as X.
QString normalised(const QString &typed)
{
    // Trimming first keeps surrounding blanks from counting against the length checks.
    QString s = typed.trimmed();
    for (QChar &c : s) {
        // Full-width digits form one contiguous range, so the offset from its start is the digit:
        // '１' becomes '1'.
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c == u'x' || c == u'Ｘ' || c == u'ｘ')
            c = u'X';
    }
    return s;
}

bool all_digits(QStringView s)
{
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int digit(QChar c)
{
    return c.unicode() - u'0';
}

// GB 11643: the 18th character from the weighted sum of the first 17 digits.
QChar check_digit(QStringView first17)
{
    static constexpr std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr std::array<char16_t, 11> codes{u'1', u'0', u'X', u'9', u'8', u'7', u'6', u'5', u'4', u'3', u'2'};
    // Each digit is multiplied by its weight and summed, and sum % 11 picks the code. For
    // 12345678901234567 the sum is 368, 368 % 11 is 5, and the check character is '7'.
    int sum = 0;
    for (qsizetype i = 0; i < 17; ++i)
        sum += digit(first17[i]) * weights[static_cast<std::size_t>(i)];
    return QChar(codes[static_cast<std::size_t>(sum % 11)]);
}

// The leading digits of a typed age ("36", "36岁", full-width digits); -1
// when it starts with none.
int typed_age(const QString &age)
{
    const QString s = normalised(age);
    qsizetype n = 0;
    // At most three leading digits are read: "36岁" gives 36 and "1234" gives 123.
    while (n < s.size() && n < 3 && s[n] >= u'0' && s[n] <= u'9')
        ++n;
    return n == 0 ? -1 : s.left(n).toInt();
}

// Whole years from birth to day.
int age_on(const QDate &birth, const QDate &day)
{
    int years = day.year() - birth.year();
    // A year comes off while the birthday is still ahead in day's year. Someone born on the 14th
    // of a month is counted one year younger on the 13th of that month.
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --years;
    return years;
}

} // namespace

IdCheck check_id_number(const IdParticulars &p)
{
    IdCheck result;
    const QString number = normalised(p.number);
    // Kinds that do not contain this text, and empty numbers, give an empty result with no
    // warning.
    if (!p.kind.contains(QStringLiteral("身份证")) || number.isEmpty())
        return result;

    QStringList found;
    auto mismatch = [&](IdMismatch m, const QString &text) {
        result.mismatches.append(m);
        found.append(text);
    };

    QString birth_digits; // yyyyMMdd
    QChar sex_digit;
    // An 18-character number needs 17 digits followed by a digit or X. The birth date is the 8
    // digits from offset 6, and the sex digit is at index 16.
    if (number.size() == 18 && all_digits(QStringView(number).left(17))
        && (number[17] == u'X' || all_digits(QStringView(number).right(1)))) {
        if (check_digit(QStringView(number).left(17)) != number[17])
            mismatch(IdMismatch::CheckDigit, msg::id_check_digit);
        birth_digits = number.mid(6, 8);
        sex_digit = number[16];
    } else if (number.size() == 15 && all_digits(number)) {
        // A 15-digit number carries a two-digit year, read as 19xx, and its sex digit is the last
        // one.
        birth_digits = QStringLiteral("19") + number.mid(6, 6);
        sex_digit = number[14];
    } else {
        // A number of neither form gets only this mismatch, because without birth digits the date,
        // sex and age checks are all skipped.
        mismatch(IdMismatch::Form, msg::id_form);
    }

    if (!birth_digits.isEmpty()) {
        const QDate birth(birth_digits.left(4).toInt(), birth_digits.mid(4, 2).toInt(), birth_digits.right(2).toInt());
        // An impossible date, such as month 13, fails isValid and is reported with the digits as
        // the number holds them. The later-than-start check also needs a valid start date.
        if (!birth.isValid()) {
            mismatch(IdMismatch::NoSuchBirthDate, msg::id_no_such_birth_date(birth_digits));
        } else if (p.start.isValid() && birth > p.start) {
            mismatch(IdMismatch::BirthAfterStart, msg::id_birth_after_start(birth_digits));
        }

        // An odd sex digit means male. This check runs even when the birth date is invalid, but
        // only when the typed sex is exactly one of the two values.
        const bool male = digit(sex_digit) % 2 == 1;
        const QString sex = p.sex.trimmed();
        if ((sex == QStringLiteral("男") && !male) || (sex == QStringLiteral("女") && male))
            mismatch(IdMismatch::Sex, msg::id_sex(male, sex));

        // People count ages differently (nominal age, last or next
        // birthday): a year either way is accepted.
        const int typed = typed_age(p.age);
        // The age check needs a valid birth date on or before a valid start and a typed age that
        // begins with digits. Against a computed 36, a typed 34 is reported but 35 is not.
        if (birth.isValid() && p.start.isValid() && birth <= p.start && typed >= 0) {
            const int age = age_on(birth, p.start);
            if (std::abs(typed - age) > 1)
                mismatch(IdMismatch::Age, msg::id_age(age, p.age.trimmed()));
        }
    }

    if (!found.isEmpty())
        result.warning = msg::id_warning_lead + found.join(msg::id_warning_separator) + msg::id_warning_end;
    return result;
}

IdParticulars id_particulars(const TranscriptForm &form)
{
    // Empty or non-numeric fields give 0, which makes the start date invalid and skips the checks
    // that need it.
    auto number = [&form](Field f) { return normalised(form.text({f})).toInt(); };
    return {form.text({Field::IdKind}), form.text({Field::IdNumber}), form.text({Field::Sex}), form.text({Field::Age}),
            QDate(number(Field::StartYear), number(Field::StartMonth), number(Field::StartDay))};
}

QString status_after_id_check(const QString &status_text, const QString &warning)
{
    // A warning replaces the status text. With no warning, a status left over from an earlier ID
    // warning is cleared and any other status is kept.
    if (!warning.isEmpty())
        return warning;
    return status_text.startsWith(msg::id_warning_lead) ? QString() : status_text;
}

} // namespace transcript
