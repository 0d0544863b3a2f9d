#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

// The program's blank document (Word 97, A4, the transcript page setup) and
// its flat ODT twin, both compiled in.
namespace office {

QByteArray blank_doc_bytes();
QByteArray blank_fodt_bytes();

// Writes the blank document to path, replacing what is there.
Status write_blank_document(const QString &path);

// Writes bytes to path through safe_file::write(): a full disk or a kill
// leaves the old file as it was; a link leading out of the folder, or a
// read-only file, is refused.
Status write_file(const QString &path, const QByteArray &bytes);
Status copy_over(const QString &from, const QString &to);

} // namespace office
