// The capture parts linked in: what tests and benchmarks get with `app`.
#include "app/capture_access.h"

#include "capture/module/capture_module.h"

const capture::CaptureModule *capture_module(QString *)
{
    return &capture::linked_capture_module();
}
