/*
 * Defines lcShell; its debug messages stay off unless logging rules enable them.
 */
#include "shell/shell_log.h"

Q_LOGGING_CATEGORY(lcShell, "scrivel.shell", QtWarningMsg)
