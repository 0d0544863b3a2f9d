/*
 * Defines the scrivel.capture.audio category; below warnings is off by default.
 */
#include "capture/audio/audio_log.h"

Q_LOGGING_CATEGORY(lcAudio, "scrivel.capture.audio", QtWarningMsg)
