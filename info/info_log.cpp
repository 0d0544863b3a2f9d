/*
 * Defines lcInfo; below-warning messages stay off unless logging rules enable them.
 */
#include "info/info_log.h"

Q_LOGGING_CATEGORY(lcInfo, "scrivel.info", QtWarningMsg)
