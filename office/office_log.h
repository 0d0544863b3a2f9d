#pragma once

#include <QLoggingCategory>

// Why an office step failed, for whoever looks: QT_LOGGING_RULES="scrivel.office.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcOffice)
