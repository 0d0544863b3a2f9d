#pragma once

#include <QString>

namespace transcript {

// The hidden values the transcript commands hand from one to the next. The
// main window keeps them (app/window_values.h adds its own).
struct CommandValues
{
    QString status_text;
    QString template_path;       // chosen template, or the document chosen for printing
    QString word_processor_path; // executable found for the word processor
    QString help_file_path;      // the file the text viewer shows
};

} // namespace transcript
