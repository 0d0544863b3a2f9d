#pragma once

#include <QByteArray>
#include <QString>

// The program's blank document (Word 97, A4, the transcript page setup) and
// its flat ODT twin, both compiled in.
namespace office {

QByteArray blank_doc_bytes();
QByteArray blank_fodt_bytes();

// Writes the blank document to path, replacing what is there.
bool write_blank_document(const QString &path);

// Writes bytes to path through a temporary file renamed over it, so a
// failure leaves the old file as it was.
bool write_file(const QString &path, const QByteArray &bytes);
bool copy_over(const QString &from, const QString &to);

} // namespace office
