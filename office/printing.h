#pragma once

#include <QString>

namespace office {

// Hands a PDF to the default CUPS printer on A4 paper, titled title. lp says
// whether the job was taken (soffice -p would exit 0 even without a printer);
// true when it was.
bool print_pdf(const QString &pdf, const QString &title);

} // namespace office
