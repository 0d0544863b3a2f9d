#pragma once

#include <QLoggingCategory>

// scrivel.capture.video: why a capture did not start or ended early, and
// FFmpeg's own messages. Off unless QT_LOGGING_RULES asks for it.
namespace capture {
Q_DECLARE_LOGGING_CATEGORY(lcVideo)
}
