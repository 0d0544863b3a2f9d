#pragma once

#include <QLoggingCategory>

// "scrivel.platform": why a program could not be started or ended badly; off
// unless QT_LOGGING_RULES="scrivel.platform.debug=true" asks for it.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
