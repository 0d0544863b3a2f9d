#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
struct CommandLine
{
    QString home;            // --home DIR: the folder that stands in for the program directory
    QString render_template; // --render TEMPLATE.ini: compose without a window ...
    QString render_output;   // --output FILE: ... into this .doc or .pdf
    QString error;           // a one-line complaint about the arguments, or ""

    bool render() const { return !render_template.isEmpty() || !render_output.isEmpty(); }
};

// Arguments as given to main(), program name first. Unknown arguments are
// ignored.
CommandLine parse_command_line(const QStringList &arguments);
