#pragma once

#include <QString>

// Every path of the program is built from the program directory here.
namespace paths {

// The folder that holds Set.ini, BL/ and 帮助.txt: the executable's folder
// unless set_program_dir() was called (--home DIR, tests).
QString program_dir();
void set_program_dir(const QString &dir);

// program_dir() + "/" + relative
QString in_program_dir(const QString &relative);
// Set.ini, or the file of that name in another letter case.
QString set_ini();
QString bl_dir();
QString in_bl(const QString &file_name);

// The folder shown in messages that name where transcripts are kept:
// program_dir() + "/BL/".
QString bl_dir_for_messages();

// Per-user cache folder for files the program keeps for itself.
QString cache_dir();

} // namespace paths
