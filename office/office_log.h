#pragma once

#include <QLoggingCategory>

// "scrivel.office": why an office step failed, for whoever looks:
// QT_LOGGING_RULES="scrivel.office.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcOffice)
