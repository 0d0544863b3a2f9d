#pragma once

#include "platform/result.h"

#include <QString>

namespace office {

// Hands a PDF to the default CUPS printer on A4 paper, titled title. lp says
// whether the job was taken (soffice -p would exit 0 even without a printer);
// done when it was.
Status print_pdf(const QString &pdf, const QString &title);

} // namespace office
