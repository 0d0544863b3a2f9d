#pragma once

#include "office/typed_run.h"

#include <QByteArray>
#include <QList>

namespace office {

// The flat ODT (one XML file) that the typed runs make on the page setup of
// the program's blank document: what save, export and print hand to
// LibreOffice. state is the formatting in force at the insertion point; it
// formats the last paragraph. page_header, when not empty, is the text of
// every page's header, right-aligned, with "%1" standing for the page number
// and "%2" for the page count as fields (a .doc made from it counts its pages
// as printed, also after an edit); empty keeps the blank document's empty
// header. Empty when the blank document is unusable.
QByteArray flat_odt(const QList<TypedRun> &runs, const TypedRun &state, const QString &page_header = {});

} // namespace office
