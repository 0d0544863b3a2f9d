/*
 * Defines the scrivel.office category; by default only warnings and more serious messages show.
 */
#include "office/office_log.h"

Q_LOGGING_CATEGORY(lcOffice, "scrivel.office", QtWarningMsg)
