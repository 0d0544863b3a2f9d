#pragma once

#include "transcript/command_values.h"

#include <QString>

// The texts the main window carries from one handler to the next without
// showing them. The window owns the one instance.
struct WindowValues : transcript::CommandValues
{
    QString recording_path;
    QString ftp_work;
};
