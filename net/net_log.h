#pragma once

#include <QLoggingCategory>

namespace net {

// "scrivel.net": failures with their reasons, at debug level, so off by
// default (QT_LOGGING_RULES="scrivel.net.debug=true" shows them).
Q_DECLARE_LOGGING_CATEGORY(lcNet)

} // namespace net
