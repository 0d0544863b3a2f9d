#include "net/net_log.h"

namespace net {

Q_LOGGING_CATEGORY(log, "scrivel.net", QtWarningMsg)

} // namespace net
