#pragma once

#include <QLoggingCategory>

namespace net {

// "scrivel.net", off by default (QT_LOGGING_RULES="scrivel.net.debug=true").
Q_DECLARE_LOGGING_CATEGORY(log)

} // namespace net
