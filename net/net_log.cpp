/*
 * Defines the library's log category, on at warning level and above by default.
 */
#include "net/net_log.h"

namespace net {

Q_LOGGING_CATEGORY(lcNet, "scrivel.net", QtWarningMsg)

} // namespace net
