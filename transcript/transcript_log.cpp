/*
 * Defines the lcTranscript logging category that the header declares.
 */
#include "transcript/transcript_log.h"

// With QtInfoMsg as the default, debug messages stay hidden unless logging rules enable them.
Q_LOGGING_CATEGORY(lcTranscript, "scrivel.transcript", QtInfoMsg)
