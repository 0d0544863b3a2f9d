#pragma once

#include <QString>

namespace net {

// The address of the maker's web site: $SCRIVEL_SITE_URL when set, else the
// address the program was built with (CMake option SCRIVEL_SITE_URL).
QString site_url();

// site_url() joined with a file at its root, e.g. "soft.ini".
QString site_file_url(const QString &file);

} // namespace net
