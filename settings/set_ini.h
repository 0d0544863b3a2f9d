#pragma once

#include <QString>

// Set.ini beside the program: read-only configuration of the site.
namespace settings {

// One value of Set.ini with the private-profile read rules; "" when the file,
// section or key is missing.
QString read_value(const QString &section, const QString &key);

} // namespace settings
