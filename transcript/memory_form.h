#pragma once

#include "transcript/transcript_form.h"

#include <QHash>

namespace transcript {

// A form without a window: the fields of one transcript held as texts, for
// rendering from the command line and for tests.
class MemoryForm : public TranscriptForm
{
public:
    QString text(FieldRef field) const override { return texts_.value(index(field)); }
    void set_text(FieldRef field, const QString &text) override { texts_[index(field)] = text; }

private:
    static int index(FieldRef f) { return static_cast<int>(f.field) * 100 + f.slot; }
    QHash<int, QString> texts_;
};

} // namespace transcript
