/*
 * Defines lcVideo; below-warning messages stay off unless logging rules enable them.
 */
#include "capture/video/video_log.h"

namespace capture {
Q_LOGGING_CATEGORY(lcVideo, "scrivel.capture.video", QtWarningMsg)
}
