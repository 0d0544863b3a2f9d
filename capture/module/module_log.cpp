/*
 * Defines the capture module's logging category, showing warnings and worse by default.
 */
#include "capture/module/module_log.h"

Q_LOGGING_CATEGORY(lcCaptureModule, "scrivel.capture.module", QtWarningMsg)
