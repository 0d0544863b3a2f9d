// The capture module of the program, found beside it (the build tree) or in
// ../lib/scrivel/modules (installed).
#include "capture/module/capture_module.h"
#include "capture/module/module_log.h"
#include "platform/program_module.h"

namespace {

struct Loaded
{
    const capture::CaptureModule *module = nullptr;
    QString why;
};

Loaded load()
{
    const Result<QFunctionPointer> entry =
        program_module::open(QStringLiteral("libscrivel_capture.so"), capture::module_entry);
    Loaded loaded;
    if (entry && (loaded.module = reinterpret_cast<capture::ModuleEntry>(*entry)()))
        return loaded;
    loaded.why = entry ? QStringLiteral("the module hands out no capture parts") : entry.reason();
    qCWarning(lcCaptureModule).noquote() << "cannot open the capture module:" << loaded.why;
    return loaded;
}

} // namespace

namespace capture {

const CaptureModule *open_capture_module(QString *why)
{
    static const Loaded loaded = load();
    if (why)
        *why = loaded.why;
    return loaded.module;
}

} // namespace capture
