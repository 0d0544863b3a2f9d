#pragma once

#include <QDateTime>

// The program's source of the local date and time; tests pin it.
namespace clock_source {

QDateTime now();
void set_fixed(const QDateTime &when); // an invalid QDateTime returns to the real clock

} // namespace clock_source
