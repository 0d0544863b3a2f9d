#include "capture/audio/audio_log.h"

Q_LOGGING_CATEGORY(lcAudio, "scrivel.audio", QtWarningMsg)
