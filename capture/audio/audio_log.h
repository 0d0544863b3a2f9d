#pragma once

#include <QLoggingCategory>

// "scrivel.capture.audio": why a recording, save or playback failed; quiet
// unless QT_LOGGING_RULES="scrivel.capture.audio.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
