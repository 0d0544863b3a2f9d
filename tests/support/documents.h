#pragma once

#include <QString>
#include <QStringList>

// Reading back what LibreOffice and the printer wrote, with the command-line
// tools a reader would use (catdoc, pdfinfo).
namespace test_support {

// Standard output of program, or "" when it failed or did not end in time.
QString run_program(const QString &program, const QStringList &args, int timeout_ms = 120000);

// The text of a Word 97 .doc as catdoc reads it (UTF-8).
QString doc_text(const QString &path);

// Pages of a PDF as pdfinfo counts them; 0 when it cannot be read.
int pdf_pages(const QString &pdf);

} // namespace test_support
