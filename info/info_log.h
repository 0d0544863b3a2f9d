#pragma once

#include <QLoggingCategory>

// "scrivel.info": why a file could not be written or read; off unless
// QT_LOGGING_RULES="scrivel.info.info=true". The user sees no message.
Q_DECLARE_LOGGING_CATEGORY(lcInfo)
