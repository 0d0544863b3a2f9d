/*
 * Maps template keys to form fields. num1 to num22 hold the particulars, then each slot has a
 * question key and an answer key, and num75, num87 and beizu hold age, education and case notes.
 * load_order and write_order are each built once and differ only in where age and education sit.
 * key_for looks a field up in load_order.
 */
#include "transcript/template_keys.h"

namespace transcript::template_keys {

namespace {

QString num(int n)
{
    return QStringLiteral("num") + QString::number(n);
}

// Fields of num1..num22 in key order.
constexpr Field particulars[] = {
    Field::StartYear,     Field::StartMonth,  Field::StartDay,
    Field::StartHour,     Field::StartMinute, Field::EndHour,
    Field::EndMinute,     Field::Place,       Field::PlaceList,
    Field::Name,          Field::Sex,         Field::Household,
    Field::HouseholdList, Field::IdKind,      Field::IdNumber,
    Field::WorkUnit,      Field::Post,        Field::Telephone,
    Field::Address,       Field::Inquirer,    Field::OtherParticipant,
    Field::Recorder,
};

const KeyField age{QStringLiteral("num75"), {Field::Age}};
const KeyField education{QStringLiteral("num87"), {Field::Education}};
const KeyField notes{QStringLiteral("beizu"), {Field::CaseNotes}};

QList<KeyField> numbered()
{
    QList<KeyField> keys;
    int n = 1;
    for (Field f : particulars)
        keys.append({num(n++), {f}});
    for (int slot = 1; slot <= settings::slot_count; ++slot) {
        keys.append({question_key(slot), {Field::Question, slot}});
        keys.append({answer_key(slot), {Field::Answer, slot}});
    }
    return keys;
}

} // namespace

QString question_key(int slot)
{
    // Slot 1 gives num23 and num24, slot 2 num25 and num26, so the question keys start right after
    // num22.
    return num(21 + 2 * slot);
}

QString answer_key(int slot)
{
    return num(22 + 2 * slot);
}

const QList<KeyField> &load_order()
{
    static const QList<KeyField> keys = [] {
        QList<KeyField> k = numbered();
        k << age << education << notes;
        return k;
    }();
    return keys;
}

const QList<KeyField> &write_order()
{
    static const QList<KeyField> keys = [] {
        QList<KeyField> k = numbered();
        // Age follows the document number, education the post.
        k.insert(15, age);       // after num15
        k.insert(18, education); // after num16, num17
        k << notes;
        return k;
    }();
    return keys;
}

QString key_for(FieldRef field)
{
    for (const KeyField &kf : load_order()) {
        if (kf.field == field)
            return kf.key;
    }
    // A field with no key gives an empty string.
    return QString();
}

} // namespace transcript::template_keys
