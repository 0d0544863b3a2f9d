#pragma once

#include <QByteArray>
#include <QString>

// The program's blank document (Word 97, A4, the transcript page setup) and
// its flat ODT twin, both compiled in.
namespace office {

QByteArray blank_doc_bytes();
QByteArray blank_fodt_bytes();

// Writes the blank document to path, replacing what is there; a link there
// leading out of its folder is refused.
bool write_blank_document(const QString &path);

// Writes bytes to path through safe_file::write(): a failure (full disk,
// read-only file) leaves the old file as it was and is logged.
enum class CopyConfinement { None, SameFolder };
bool write_file(const QString &path, const QByteArray &bytes,
                CopyConfinement confinement = CopyConfinement::None);
bool copy_over(const QString &from, const QString &to,
               CopyConfinement confinement = CopyConfinement::None);

} // namespace office
