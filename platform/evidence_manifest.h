#pragma once

#include "platform/result.h"

#include <QString>

// The list of evidence files and their SHA-256 hashes, BL/证据清单.sha256, in
// the format `sha256sum -c` reads (run in BL): so that an officer or a court
// can later show that a recording is unchanged.
namespace evidence {

// BL/证据清单.sha256
QString manifest_path();

// Hashes the finished file and appends its line ("<hash>  <name>", the name
// relative to BL, or absolute for a file outside it); an earlier line of the
// same file is dropped, so the list checks clean after a file is replaced.
// The list is replaced atomically and two programs at once are serialised.
Status record_file(const QString &file_path);

} // namespace evidence
