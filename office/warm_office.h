#pragma once

#include "platform/result.h"

#include <QString>

#include <memory>

#include <sys/types.h>

namespace office {

// A LibreOffice kept running in the background for the program's conversions:
// the helper program scrivel-office (beside scrivel, or in libexec/scrivel) with
// LibreOffice loaded through LibreOfficeKit, on a private profile of its own
// (lo-warm-XXXXXX in the cache folder, never the user's LibreOffice) and with
// the fonts of every conversion (soffice_environment()). A conversion then
// takes a fraction of a cold soffice run.
//
// It never costs a conversion: whatever goes wrong (no helper, a crash, no
// answer within the bound) is a failure the caller answers with a cold
// conversion; a helper that misbehaved is killed, and the next start()
// starts a new one. It ends with this object, and with the program however
// the program ends (the helper notices its parent is gone).
//
// Thread-safe: conversions may come from any thread, one at a time.
class WarmOffice
{
public:
    // helper: the scrivel-office program.
    explicit WarmOffice(QString helper = helper_program());
    ~WarmOffice();
    WarmOffice(const WarmOffice &) = delete;
    WarmOffice &operator=(const WarmOffice &) = delete;

    // SCRIVEL_OFFICE_HELPER when set (then the only place looked at), else
    // scrivel-office beside the running program; "" when there is none.
    static QString helper_program();

    // The warm office of the calling thread's conversions: that of a
    // ThreadScope on this thread, else the one made last and not gone yet,
    // or null (conversions are then cold).
    static WarmOffice *current();

    // Conversions on this thread go through office for the scope's lifetime
    // (a batch keeps one warm office per worker thread).
    class ThreadScope
    {
    public:
        explicit ThreadScope(WarmOffice &office);
        ~ThreadScope();
        ThreadScope(const ThreadScope &) = delete;
        ThreadScope &operator=(const ThreadScope &) = delete;

    private:
        WarmOffice *outer_;
    };

    // Starts the helper unless one runs, for the LibreOffice that
    // locate_soffice() finds. Returns at once: LibreOffice loads in the
    // background. Fails when there is no helper program, the LibreOffice
    // found is not an install LibreOfficeKit can load, or it will not start.
    Status start();

    // Converts input (any file LibreOffice reads) into output as "doc" (Word
    // 97) or "pdf". Waits at most timeout_ms for the answer, LibreOffice's
    // own start included. Fails without a helper running; a crash, a garbled
    // answer or none in time also ends the helper.
    Status convert(const QString &input, const QString &output, const QString &format, int timeout_ms);

    // Waits at most timeout_ms until LibreOffice is loaded; false when the
    // helper is not running or failed to load it.
    bool wait_ready(int timeout_ms);

    // What tests and benchmarks look at.
    pid_t pid() const;           // the helper's process, 0 when none runs
    bool converting() const;     // a request is waiting for its answer
    QString profile_dir() const; // of the running helper, "" when none
    int conversions() const;     // conversions the helpers answered with ok

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace office
