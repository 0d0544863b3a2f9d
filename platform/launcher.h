#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Every program the application starts goes through here: the word processor,
// the printer spooler, the desktop's opener for addresses, the calculator.
// A test switches the seam to scripted mode: nothing is started, every call
// is recorded, and runs take the results queued beforehand.
namespace launcher {

struct Command
{
    Command() = default;
    Command(QString program_, QStringList arguments_ = {})
        : program(std::move(program_)), arguments(std::move(arguments_))
    {}

    QString program;
    QStringList arguments;
    QString working_dir;           // empty: the current one
    QStringList extra_environment; // "NAME=value" on top of the program's own
    bool merge_output = true;      // standard error into the output as well
    // run(): once the program has ended, end whatever it left running in its
    // session too (soffice.bin may outlive the soffice script that started it).
    bool end_session_on_exit = false;
};

struct RunResult
{
    bool started = false;
    bool timed_out = false;
    bool crashed = false;
    int exit_code = -1;
    QByteArray output;
    QString reason; // why it did not succeed, for the log

    bool ok() const { return started && !timed_out && !crashed && exit_code == 0; }
};

// Runs the program and waits at most timeout_ms for it to end. It runs in a
// session of its own, so a time-out kills it and every child it started.
// Called on the user-interface thread it waits as platform/event_wait.h says:
// the window keeps painting, user input waits, the busy cursor shows.
RunResult run(const Command &command, int timeout_ms);

// Starts the program and does not wait for it beyond its start ("started, or
// 1000 ms"). True when it was started.
bool start_detached(const Command &command);

// Hands an address to the user's browser through the desktop's opener
// (xdg-open). True when the opener was started.
bool open_url(const QString &url);

// --- scripted mode for tests ---
struct Call
{
    enum class Kind { Run, StartDetached, OpenUrl };
    Kind kind;
    Command command; // for OpenUrl: the opener and the address
    int timeout_ms = 0;
};

void set_scripted(bool on);
bool scripted();
// The result of the next run; an empty queue gives a run that exited with 0.
void queue_result(const RunResult &result);
// What start_detached and open_url answer while scripted (true at first).
void set_start_succeeds(bool succeeds);
QList<Call> calls();
void clear_calls();

// Scripted for the lifetime of the guard; the real launcher afterwards.
struct ScopedScripted
{
    ScopedScripted() { set_scripted(true); }
    ~ScopedScripted() { set_scripted(false); }
    ScopedScripted(const ScopedScripted &) = delete;
    ScopedScripted &operator=(const ScopedScripted &) = delete;
};

} // namespace launcher
