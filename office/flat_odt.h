#pragma once

#include "office/typed_run.h"

#include <QByteArray>
#include <QList>

namespace office {

// The flat ODT (one XML file) that the typed runs make on the page setup of
// the program's blank document: what save, export and print hand to
// LibreOffice. state is the formatting in force at the insertion point; it
// formats the last paragraph. Empty when the blank document is unusable.
QByteArray flat_odt(const QList<TypedRun> &runs, const TypedRun &state);

} // namespace office
