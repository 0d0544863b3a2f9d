#pragma once

#include "platform/safe_file.h"
#include "transcript/transcript_form.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace transcript {

// The template file of a transcript: BL/<base name>.ini, section "set", one
// line per record key, GBK, CR LF.

// start year "." month "." day "-" work unit "-" name, from the field texts as
// they stand. Characters no file name can hold on Linux or Windows become "_"
// so a typed "/" or ":" can never take the file out of BL or make it
// unreadable on a colleague's machine, and a name that would start with "."
// (an empty start year) gets a leading "_" so it is not a hidden file; other
// names are left exactly as formed.
QString transcript_base_name(const TranscriptForm &form);

// BL/<base name>.ini and BL/<base name>.doc.
QString template_path(const TranscriptForm &form);
QString document_path(const TranscriptForm &form);

// The pair of files one save writes, worked out once from the form.
struct TranscriptFiles
{
    QString template_file; // BL/<base name>.ini
    QString document;      // BL/<base name>.doc
};
TranscriptFiles transcript_files(const TranscriptForm &form);

// A one-line field never holds a line break: CR and LF become blanks.
QString one_line(QString text);

using KeyValues = QList<QPair<QString, QString>>;

// Writes keys into section "set" of template_path(form) in one atomic
// replace, under the lock every template write of BL takes, so that a kill
// leaves the old template or the new one and two saves at once never mix.
// Values are made one-line first. A read-only template, or a link leading out
// of BL, is refused. Creates BL when missing.
Status write_template_keys(const TranscriptForm &form, const KeyValues &keys);
// The same into the template file at path.
Status write_template_keys(const QString &path, const KeyValues &keys);
bool write_template_key(const TranscriptForm &form, const QString &key, const QString &value);

// Every carriage return, then every line feed, becomes a blank: a template
// value must stay on one line however many breaks the notes hold.
QString clean_case_notes(const QString &notes);

// Cleans the case notes and puts the cleaned text back into the field;
// returns the cleaned text, to be written as "beizu", the last key of a save.
QString take_case_notes(TranscriptForm &form);

// Writes the whole record in the order the composer writes it (case notes
// cleaned and last), as one replace of the file.
bool write_template(TranscriptForm &form);

// The template of the form as it was before a save, to put back when the
// save is abandoned (the overwrite of the document declined).
struct TemplateSnapshot
{
    QString path;
    bool existed = false;
    QByteArray bytes;
};
TemplateSnapshot snapshot_template(const QString &path);
TemplateSnapshot snapshot_template(const TranscriptForm &form);
Status restore_template(const TemplateSnapshot &snapshot);

// Sets every field of the record from the file; a missing key clears its
// field. A file without section "set" (Set.ini opened by mistake, a file that
// cannot be read) is no template: false, and the form stays as it was.
bool load_template(TranscriptForm &form, const QString &path);

} // namespace transcript
