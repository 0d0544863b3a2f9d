#pragma once

#include <QLoggingCategory>

// Why a shell operation did nothing; the user is never told (off by default,
// QT_LOGGING_RULES="scrivel.shell.debug=true" shows it).
Q_DECLARE_LOGGING_CATEGORY(lcShell)
