#include "set_ini.h"

#include "paths.h"
#include "profile.h"

namespace settings {

QString read_value(const QString &section, const QString &key)
{
    return profile::read_string(paths::set_ini(), section, key);
}

} // namespace settings
