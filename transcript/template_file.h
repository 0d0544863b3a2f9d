#pragma once

#include "transcript/transcript_form.h"

#include <QString>

namespace transcript {

// The template file of a transcript: BL/<base name>.ini, section "set", one
// line per record key, GBK, CR LF.

// start year "." month "." day "-" work unit "-" name, from the field texts as
// they stand. Characters no file name can hold on Linux or Windows become "_"
// so a typed "/" or ":" can never take the file out of BL or make it
// unreadable on a colleague's machine; other names are left exactly as formed.
QString transcript_base_name(const TranscriptForm &form);

// BL/<base name>.ini and BL/<base name>.doc.
QString template_path(const TranscriptForm &form);
QString document_path(const TranscriptForm &form);

// Writes one key into section "set" of template_path(form), formed anew on
// every call; creates BL when missing. Each write replaces the file
// atomically, so a failure leaves the previous file as it was. Callers go on
// after a failure; the result is there for tests.
bool write_template_key(const TranscriptForm &form, const QString &key, const QString &value);

// Every carriage return, then every line feed, becomes a blank: a template
// value must stay on one line however many breaks the notes hold.
QString clean_case_notes(const QString &notes);

// Cleans the case notes, puts the cleaned text back into the field and writes
// it as "beizu", the last key of a save; then flushes the template to disk.
bool write_case_notes(TranscriptForm &form);

// Writes the whole record key by key in the order the composer writes it
// (case notes cleaned and last). False when any key failed.
bool write_template(TranscriptForm &form);

// Sets every field of the record from the file; a missing key, section or
// file clears its field.
void load_template(TranscriptForm &form, const QString &path);

} // namespace transcript
