/*
 * Looks up one value of Set.ini by section and key through profile::read_string.
 */
#include "settings/set_ini.h"

#include "platform/paths.h"
#include "platform/profile.h"

namespace settings {

QString read_value(const QString &section, const QString &key)
{
    return profile::read_string(paths::set_ini(), section, key);
}

} // namespace settings
