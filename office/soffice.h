#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

// LibreOffice (soffice) on this machine: where it is, and running it
// headless with the program's own profile.
namespace office {

// The SCRIVEL_SOFFICE environment variable, then PATH, then the usual install
// folders. "" when there is none. When SCRIVEL_SOFFICE is set it is the only
// place looked at: naming no executable means nothing is found.
QString locate_soffice();

bool is_executable_file(const QString &path);

// What soffice runs with on top of the machine's environment: a font
// configuration that gives 宋体 a Song face where SimSun is missing.
QStringList soffice_environment();

// Removes the private profiles that killed runs left in the cache folder,
// unless a run is going on (it holds the lock that every run takes), and
// those of warm offices that are gone (a running one holds its profile's lock).
void remove_stale_profiles();

// Runs a headless soffice with the private profile and the given arguments,
// bounded in time (the launcher ends it and its children on time-out); done
// when it exited with status 0.
Status run_soffice(const QString &soffice, const QStringList &args);

// Converts input into out_dir with the given --convert-to target and returns
// the file written there. soffice exits 0 even when it could not load the
// input, so the output file is the proof.
Result<QString> convert(const QString &soffice, const QString &input, const QString &target, const QString &out_dir);

// Whether this LibreOffice can open windows. A LibreOffice install holds
// soffice.bin and, unless it is the headless-only build (Debian's
// libreoffice-core-nogui), a window-system plugin (libvclplug_*) beside it.
// A program that is not recognisably a LibreOffice install is assumed to
// show windows.
bool has_window_system(const QString &soffice);

// Shows a file in a visible LibreOffice window of the user's own profile (so
// it joins a LibreOffice the user already runs). Does not wait for the
// window; false when soffice or the file is missing or will not start.
bool open_for_preview(const QString &soffice, const QString &path);

// A visible LibreOffice window with a new document of the module
// ("--writer", "--calc"); false when there is no soffice or it will not start.
bool start_soffice_window(const QString &module);

} // namespace office
