#pragma once

#include "transcript/command_values.h"
#include "transcript/transcript_form.h"

namespace office {
class WordProcessorLink;
}

namespace transcript {

// The commands around the finished transcript: save with preview, print the
// current transcript or a chosen .doc, print the text viewer's file, start
// the word processor or the spreadsheet.

// Finds LibreOffice, stores its path in values.word_processor_path and
// answers whether there is one.
bool word_processor_installed(CommandValues &values);

void save_transcript(TranscriptForm &form, CommandValues &values, office::WordProcessorLink &link);
void print_command(TranscriptForm &form, CommandValues &values, office::WordProcessorLink &link);
void print_current_transcript(TranscriptForm &form, CommandValues &values, office::WordProcessorLink &link);
// True when the file went to the printer; the caller then shows "打印成功..."
// in the status bar until the next clock tick.
bool print_viewer_text(CommandValues &values, office::WordProcessorLink &link);
void start_word_processor(CommandValues &values);
void start_spreadsheet(CommandValues &values);

// The preview of a saved transcript in a visible LibreOffice window.
void preview_document(const CommandValues &values, const QString &path);

} // namespace transcript
