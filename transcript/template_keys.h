#pragma once

#include "transcript/transcript_form.h"

#include <QList>
#include <QString>

// The 73 template keys and the field each one holds. The one table of it.
namespace transcript::template_keys {

struct KeyField
{
    QString key;
    FieldRef field;
};

// num1..num70, num75, num87, beizu: the order in which a template is read.
const QList<KeyField> &load_order();

// The order in which the composer writes a new template: num1..num15, num75,
// num16, num17, num87, num18..num70, beizu.
const QList<KeyField> &write_order();

QString key_for(FieldRef field);
// Question key of slot k is num(21+2k), answer key num(22+2k).
QString question_key(int slot);
QString answer_key(int slot);

} // namespace transcript::template_keys
