#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
struct CommandLine
{
    QString home; // --home DIR: the folder that stands in for the program directory
};

// Arguments as given to main(), program name first. Unknown arguments are
// ignored.
CommandLine parse_command_line(const QStringList &arguments);
