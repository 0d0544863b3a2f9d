#pragma once

#include <QString>

// The texts the main window carries from one handler to the next without
// showing them. The window owns the one instance.
struct WindowValues
{
    QString status_text;
    QString template_path;       // chosen template, or the document chosen for printing
    QString word_processor_path; // executable found for the word processor
    QString recording_path;
    QString ftp_work;
    QString help_file_path;
};
