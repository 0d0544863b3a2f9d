#pragma once

#include <QLoggingCategory>

// Why a recording, save or playback failed ("scrivel.audio", quiet unless
// switched on with QT_LOGGING_RULES="scrivel.audio.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
