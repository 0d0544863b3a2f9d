#pragma once

#include "platform/result.h"

#include <QString>

// Every path of the program is built from the program directory here.
namespace paths {

// The folder that holds Set.ini, BL/ and 帮助.txt: default_program_dir()
// unless set_program_dir() was called (--home DIR, tests).
QString program_dir();
void set_program_dir(const QString &dir);

// The program folder without --home: the executable's folder for a copy in
// a folder of its own (the build tree, a copied folder, a USB stick); ~/Scrivel
// for an installed program.
QString default_program_dir();

// An installed program's data folder (<prefix>/share/scrivel, beside the
// executable's <prefix>/bin): the sample Set.ini, 帮助.txt, the icon. Empty
// for a copy in a folder of its own.
QString data_dir();

// What the two above are worked out from, as plain values: the installed
// layout is recognised by its data folder "../share/scrivel" beside the
// executable's folder (not by whether that folder is writable: root can
// write /usr/bin).
struct ProgramFolder
{
    QString dir;      // the program folder
    QString data_dir; // the installed program's data folder, or ""
};
ProgramFolder choose_program_dir(const QString &given_home, const QString &executable_dir, const QString &user_home);

// Makes the program folder of an installed program ready: the folder, BL/,
// and Set.ini and 帮助.txt copied from data_dir, each only when it is not
// there yet (a Set.ini in any letter case counts). Nothing that exists is
// ever replaced. Fails with the first thing that could not be made.
Status prepare_program_dir(const QString &dir, const QString &data_dir);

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
