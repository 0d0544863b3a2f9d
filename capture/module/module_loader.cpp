// The capture module of the program, found beside it (the build tree) or in
// ../lib/scrivel/modules (installed).
#include "capture/module/capture_module.h"
#include "capture/module/module_log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

struct Loaded
{
    const capture::CaptureModule *module = nullptr;
    QString why;
};

Loaded load()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates{dir + QStringLiteral("/libscrivel_capture.so"),
                                 dir + QStringLiteral("/../lib/scrivel/modules/libscrivel_capture.so")};
    Loaded loaded;
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path); // stays loaded: it is never unloaded
        // Every symbol now: one the program lacks fails here, not at the first recording.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        const auto entry = reinterpret_cast<capture::ModuleEntry>(library.resolve(capture::module_entry));
        if (entry && (loaded.module = entry()))
            return loaded;
        loaded.why = library.errorString();
        qCWarning(lcCaptureModule).noquote() << "cannot open" << path << loaded.why;
        return loaded;
    }
    loaded.why = candidates.first();
    qCWarning(lcCaptureModule).noquote() << "no capture module at" << candidates.join(QStringLiteral(", "));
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
