#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line. Parsed before any
// application object exists, so that --help, --version and a mistyped option
// answer without a display.
struct CommandLine
{
    QString home;            // --home DIR: the folder that stands in for the program directory
    QString render_template; // --render TEMPLATE.ini: compose without a window ...
    QString render_output;   // --output FILE: ... into this .doc or .pdf
    bool help = false;       // --help, -h
    bool version = false;    // --version
    QString error;           // a one-line complaint about the arguments, or ""

    bool render() const { return !render_template.isEmpty() || !render_output.isEmpty(); }
};

// Arguments as given to main(), program name first. The options of Qt's own
// (-platform NAME, -style NAME, ...) are let through for the application
// object; anything else unknown is an error.
CommandLine parse_command_line(const QStringList &arguments);

// "usage: scrivel ...", one line without a line end.
QString usage_line();

// What --help prints: the usage line, the options, where files are.
QString help_text();
