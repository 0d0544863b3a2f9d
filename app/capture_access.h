#pragma once

#include <QString>

namespace capture {
struct CaptureModule;
}

// The recording and video parts of the window. The program opens them from
// libscrivel_capture.so beside it (or in ../lib/scrivel/modules) on first use, so
// that a start loads neither Qt Multimedia nor FFmpeg (capture_loaded.cpp);
// tests and benchmarks have them linked in (capture_linked.cpp). Null, with
// the reason in why, when the module cannot be opened.
const capture::CaptureModule *capture_module(QString *why = nullptr);
