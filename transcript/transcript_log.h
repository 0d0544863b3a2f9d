#pragma once

#include <QLoggingCategory>

// "scrivel.transcript": why a template was not written (debug) or not put
// back after a declined save (warning, shown by default).
Q_DECLARE_LOGGING_CATEGORY(lcTranscript)
