#pragma once

#include "platform/launcher.h"
#include "platform/result.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <sys/types.h>

// A program the application keeps running and talks to in lines: requests
// on its standard input, answers on its standard output (the warm office
// helper). It runs in a session of its own; its standard error is the
// application's, or /dev/null. Its channel is not inherited by any other
// program the application starts, so the helper sees its input end when
// this object (or the whole application) goes.
//
// Not thread-safe: one owner at a time (a mutex of the caller's). The
// thread that calls start() must outlive the program: a helper that asks
// the kernel for a signal when its parent goes gets it when that thread
// ends (PR_SET_PDEATHSIG).
class LineProcess
{
public:
    LineProcess() = default;
    ~LineProcess(); // end()
    LineProcess(const LineProcess &) = delete;
    LineProcess &operator=(const LineProcess &) = delete;

    // Starts command (its program, arguments, extra environment; the working
    // folder is the current one). quiet: its standard error goes to /dev/null.
    Status start(const launcher::Command &command, bool quiet);
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // One line (a '\n' is added). Fails when the program no longer reads.
    Status write_line(const QByteArray &line);
    // The next line without its '\n'. Fails with TimedOut when none came
    // before the deadline, with Other when the program closed its output
    // (ended or crashed).
    Result<QByteArray> read_line(QDeadlineTimer deadline);

    // Closes its input, gives it grace_ms to end by itself, then kills its
    // whole session; waits for it. Nothing is left running afterwards.
    void end(int grace_ms = 0);

private:
    pid_t pid_ = -1;
    int socket_ = -1;
    QByteArray buffer_;
};
