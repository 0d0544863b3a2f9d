// The capture parts of the program, from the module beside it.
#include "app/capture_access.h"

#include "capture/module/capture_module.h"

const capture::CaptureModule *capture_module(QString *why)
{
    return capture::open_capture_module(why);
}
