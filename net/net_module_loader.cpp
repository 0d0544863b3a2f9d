// The network module of the program, found beside it (the build tree) or in
// ../lib/scrivel/modules (installed).
#include "net/net_log.h"
#include "net/net_module.h"
#include "platform/program_module.h"

namespace net {

namespace {

struct Loaded
{
    const NetModule *module = nullptr;
    QString why;
};

Loaded load()
{
    const Result<QFunctionPointer> entry = program_module::open(QStringLiteral("libscrivel_net.so"), module_entry);
    Loaded loaded;
    if (entry && (loaded.module = reinterpret_cast<ModuleEntry>(*entry)()))
        return loaded;
    loaded.why = entry ? QStringLiteral("the module hands out no network commands") : entry.reason();
    qCWarning(lcNet).noquote() << "cannot open the network module:" << loaded.why;
    return loaded;
}

} // namespace

const NetModule *open_net_module(QString *why)
{
    static const Loaded loaded = load();
    if (why)
        *why = loaded.why;
    return loaded.module;
}

} // namespace net
