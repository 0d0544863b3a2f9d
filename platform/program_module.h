#pragma once

#include "platform/result.h"

#include <QString>

// Parts of the program kept out of its start for the libraries they load
// (Qt Multimedia and FFmpeg, libcurl): shared objects of our own, opened on
// first use. A module leaves the program's own code (platform, platform_ui
// and the light libraries of its folder) undefined and takes it from the
// program, which links all of it and exports it.
namespace program_module {

// Where the program looks for file_name: beside itself (the build tree), then
// in its ../lib/scrivel/modules (installed).
QStringList candidates(const QString &file_name);

// The first candidate that exists, opened and never closed, with every symbol
// resolved at once (one the program lacks fails here, not at first use), and
// the address of its function entry. A failure says why: the paths looked at
// when there is none (ErrorKind::Missing), the loader's reason when it cannot
// be opened or has no such function.
Result<QFunctionPointer> open(const QString &file_name, const char *entry);

} // namespace program_module
