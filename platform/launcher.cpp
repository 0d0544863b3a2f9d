/*
 * Starts external programs either for real through QProcess, or in scripted mode by recording each
 * call in a mutex-guarded Script and answering from it. run() consults the script first and
 * otherwise runs run_here on a worker thread. run_here starts the program in a new session, waits,
 * and kills that session's process group on a time-out or when end_session_on_exit asks. While
 * scripted, start_detached and open_url answer with start_succeeds.
 */
#include "platform/launcher.h"

#include "platform/event_wait.h"
#include "platform/platform_log.h"

#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

namespace launcher {
namespace {

struct Script
{
    bool on = false;
    bool start_succeeds = true;
    QList<RunResult> results;
    QList<Call> calls;
};

QMutex mutex;
Script &script()
{
    static Script s;
    return s;
}

// Records only while scripted; the return value tells the caller to use the scripted answer
// instead of starting anything.
bool record(Call call)
{
    QMutexLocker lock(&mutex);
    if (!script().on)
        return false;
    script().calls.append(std::move(call));
    return true;
}

void prepare(QProcess &p, const Command &command)
{
    p.setProgram(command.program);
    p.setArguments(command.arguments);
    if (!command.working_dir.isEmpty())
        p.setWorkingDirectory(command.working_dir);
    if (!command.extra_environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : command.extra_environment) {
            // eq > 0 skips entries with no '=' or an empty name; "A=b=c" sets A to "b=c".
            const qsizetype eq = entry.indexOf(u'=');
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        p.setProcessEnvironment(env);
    }
    // Standard input is the null device, so a program that reads input sees end of file at once
    // instead of waiting.
    p.setStandardInputFile(QProcess::nullDevice());
}

RunResult run_here(const Command &command, int timeout_ms)
{
    RunResult result;
    QProcess p;
    prepare(p, command);
    p.setProcessChannelMode(command.merge_output ? QProcess::MergedChannels : QProcess::SeparateChannels);
    // A session of its own: on a time-out the whole group goes, children of
    // children included (soffice starts soffice.bin, for one).
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    if (!p.waitForStarted(10000)) {
        result.reason = QStringLiteral("could not start %1: %2").arg(command.program, p.errorString());
        qCDebug(lcPlatform).noquote() << result.reason;
        return result;
    }
    result.started = true;
    // setsid made the child its session leader, so its pid is also its process-group id and
    // kill(-session) reaches everything left in that group.
    const auto session = static_cast<pid_t>(p.processId());
    const bool finished = p.waitForFinished(timeout_ms);
    if (finished && command.end_session_on_exit)
        ::kill(-session, SIGKILL);
    if (!finished) {
        ::kill(-session, SIGKILL);
        // After SIGKILL a short wait reaps it; output read so far is kept for the log.
        p.waitForFinished(5000);
        result.timed_out = true;
        result.output = p.readAllStandardOutput();
        result.reason = QStringLiteral("%1 did not end within %2 ms").arg(command.program).arg(timeout_ms);
        qCDebug(lcPlatform).noquote() << result.reason;
        return result;
    }
    result.output = p.readAllStandardOutput();
    result.crashed = p.exitStatus() != QProcess::NormalExit;
    // A crashed run has no meaningful exit code; -1 keeps ok() false.
    result.exit_code = result.crashed ? -1 : p.exitCode();
    if (!result.ok()) {
        result.reason = result.crashed ? QStringLiteral("%1 crashed").arg(command.program)
                                       : QStringLiteral("%1 exited with %2").arg(command.program).arg(result.exit_code);
        qCDebug(lcPlatform).noquote() << result.reason << result.output.left(400);
    }
    return result;
}

} // namespace

RunResult run(const Command &command, int timeout_ms)
{
    if (record({Call::Kind::Run, command, timeout_ms})) {
        QMutexLocker lock(&mutex);
        // An empty queue answers with a started run that exited 0; queued results are consumed in
        // order.
        if (script().results.isEmpty()) {
            RunResult ok;
            ok.started = true;
            ok.exit_code = 0;
            return ok;
        }
        return script().results.takeFirst();
    }
    // The program runs on a thread of its own: the window keeps painting.
    RunResult result;
    // result is written on the worker thread and read only after run_off_ui_thread returns, which
    // happens once that thread has finished.
    waits::run_off_ui_thread([&] { result = run_here(command, timeout_ms); });
    return result;
}

bool start_detached(const Command &command)
{
    if (record({Call::Kind::StartDetached, command, 0})) {
        QMutexLocker lock(&mutex);
        return script().start_succeeds;
    }
    QProcess p;
    prepare(p, command);
    // Returns once the program's image is running: it is not waited for.
    const bool started = p.startDetached();
    if (!started)
        qCDebug(lcPlatform).noquote() << "could not start" << command.program;
    return started;
}

bool open_url(const QString &url)
{
    Command opener;
    opener.program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.program.isEmpty())
        opener.program = QStringLiteral("xdg-open");
    opener.arguments = {url};
    if (record({Call::Kind::OpenUrl, opener, 0})) {
        QMutexLocker lock(&mutex);
        return script().start_succeeds;
    }
    // The call is recorded even for an empty address; only the real path refuses one.
    if (url.isEmpty())
        return false;
    QProcess p;
    prepare(p, opener);
    return p.startDetached();
}

void set_scripted(bool on)
{
    QMutexLocker lock(&mutex);
    // Switching either way discards queued results and recorded calls, and start_succeeds returns
    // to true.
    script() = Script{};
    script().on = on;
}

bool scripted()
{
    QMutexLocker lock(&mutex);
    return script().on;
}

void queue_result(const RunResult &result)
{
    QMutexLocker lock(&mutex);
    script().results.append(result);
}

void set_start_succeeds(bool succeeds)
{
    QMutexLocker lock(&mutex);
    script().start_succeeds = succeeds;
}

QList<Call> calls()
{
    QMutexLocker lock(&mutex);
    return script().calls;
}

void clear_calls()
{
    QMutexLocker lock(&mutex);
    script().calls.clear();
}

} // namespace launcher
