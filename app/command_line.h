#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line. Parsed before any
// application object exists, so that --help, --version and a mistyped option
// answer without a display.
struct CommandLine
{
    QString home;                 // --home DIR: the folder that stands in for the program directory
    QStringList render_templates; // --render TEMPLATE.ini ...: compose without a window ...
    QString render_output;        // --output FILE: ... one template into this .doc or .pdf
    QString render_output_dir;    // --output-dir DIR: ... every template into DIR/<name>.<format>
    QString render_format;        // --format doc|pdf with --output-dir ("doc" when not given)
    bool help = false;            // --help, -h
    bool version = false;         // --version
    QString error;                // a one-line complaint about the arguments, or ""

    bool render() const
    {
        return !render_templates.isEmpty() || !render_output.isEmpty() || !render_output_dir.isEmpty();
    }
    bool render_batch() const { return !render_output_dir.isEmpty(); }
};

// Arguments as given to main(), program name first. The options of Qt's own
// (-platform NAME, -style NAME, ...) are let through for the application
// object; anything else unknown is an error.
CommandLine parse_command_line(const QStringList &arguments);

// "usage: scrivel ...", one line without a line end.
QString usage_line();

// What --help prints: the usage line, the options, where files are.
QString help_text();
