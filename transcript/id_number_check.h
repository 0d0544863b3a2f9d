#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The check of the ID number of the person questioned against the other
// particulars: a warning only, it never changes the number or stops a save.
namespace transcript {

class TranscriptForm;

// What a resident ID number (GB 11643: 18 characters, or the old 15 digits)
// can disagree with.
enum class IdMismatch {
    Form,            // neither 18 characters (17 digits, then a digit or X) nor 15 digits
    CheckDigit,      // the 18th character is not the number's check digit
    NoSuchBirthDate, // the birth date it holds does not exist
    BirthAfterStart, // born after the transcript's start date
    Sex,             // its sex digit (odd = 男) against 性别
    Age,             // its age at the start date against 年龄, by more than a year
};

// The particulars the check reads, as typed.
struct IdParticulars
{
    QString kind;   // 身份证件种类: only a "身份证" is checked
    QString number; // 证件号码; blanks around it are ignored, full-width digits count
    QString sex;    // 性别: "男" or "女", anything else is not compared
    QString age;    // 年龄: its leading digits, if any
    QDate start;    // the transcript's start date; invalid: nothing is compared with it
};

struct IdCheck
{
    QList<IdMismatch> mismatches; // in the order of IdMismatch
    QString warning;              // names each mismatch; "" when there is none
};

// Nothing is checked (no mismatch) unless kind holds "身份证" and number is
// not empty.
IdCheck check_id_number(const IdParticulars &particulars);

// The particulars as the form holds them (start date from its year, month and
// day fields).
IdParticulars id_particulars(const TranscriptForm &form);

// The status text after a check: the warning when there is one; when there is
// none, a warning shown before is taken away ("") and any other text stays.
QString status_after_id_check(const QString &status_text, const QString &warning);

} // namespace transcript
