#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
struct CommandLine
{
    QString home;                 // --home DIR: the folder that stands in for the program directory
    QStringList render_templates; // --render TEMPLATE.ini ...: compose without a window ...
    QString render_output;        // --output FILE: ... one template into this .doc or .pdf
    QString render_output_dir;    // --output-dir DIR: ... every template into DIR/<name>.<format>
    QString render_format;        // --format doc|pdf with --output-dir ("doc" when not given)
    QString error;                // a one-line complaint about the arguments, or ""

    bool render() const
    {
        return !render_templates.isEmpty() || !render_output.isEmpty() || !render_output_dir.isEmpty();
    }
    bool render_batch() const { return !render_output_dir.isEmpty(); }
};

// Arguments as given to main(), program name first. Unknown arguments are
// ignored.
CommandLine parse_command_line(const QStringList &arguments);
