#pragma once

#include "settings/slots.h"

#include <QString>

namespace transcript {

// The transcript is the texts of the main window's fields; this is the view
// of them that the record, the template file and the composer work through.
// The main window implements it over its widgets; rendering from the command
// line implements it over a template read into memory.

enum class Field {
    StartYear,
    StartMonth,
    StartDay,
    StartHour,
    StartMinute,
    EndHour,
    EndMinute,
    Place,
    PlaceList,
    Name,
    Sex,
    Household,
    HouseholdList,
    IdKind,
    IdNumber,
    Age,
    WorkUnit,
    Post,
    Education,
    Telephone,
    Address,
    Inquirer,
    OtherParticipant,
    Recorder,
    Question,
    Answer, // with a slot number 1..settings::slot_count
    CaseNotes,
};

struct FieldRef
{
    Field field;
    int slot = 0; // 1..settings::slot_count for Question and Answer, else 0

    friend bool operator==(const FieldRef &, const FieldRef &) = default;
};

class TranscriptForm
{
public:
    virtual ~TranscriptForm() = default;
    // The text shown in the field (for a drop-down: its edit text, not its list).
    virtual QString text(FieldRef field) const = 0;
    virtual void set_text(FieldRef field, const QString &text) = 0;
};

} // namespace transcript
