#pragma once

#include <QLoggingCategory>

// "scrivel.lock": reasons for failed writes of the lock store; off unless
// QT_LOGGING_RULES="scrivel.lock.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcLock)
