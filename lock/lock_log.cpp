/*
 * Defines lcLock; below-warning messages stay off unless logging rules enable them.
 */
#include "lock/lock_log.h"

Q_LOGGING_CATEGORY(lcLock, "scrivel.lock", QtWarningMsg)
