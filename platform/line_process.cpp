/*
 * Runs a helper program over one Unix socket pair that is both its standard input and output, and
 * exchanges newline-terminated lines with it. start() ends any previous helper, spawns the new one
 * in its own session, and keeps the parent's end of the socket. write_line sends a whole line;
 * read_line returns lines from buffer_ and reads more only when none is complete, within a
 * deadline. end() closes the write side, gives the helper up to grace_ms to exit, then kills its
 * session and reaps it; the destructor calls it.
 */
#include "platform/line_process.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

QString errno_text()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The application's environment with the command's "NAME=value" entries
// put over it.
std::vector<QByteArray> environment_of(const launcher::Command &command)
{
    std::vector<QByteArray> env;
    for (char **e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        // name keeps the '=', so an extra "PATHX=..." does not replace PATH. An inherited entry is
        // dropped when some extra entry starts with the same "NAME=", and the extras are appended
        // afterwards.
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        bool replaced = false;
        for (const QString &extra : command.extra_environment)
            replaced = replaced || extra.toLocal8Bit().startsWith(name);
        if (!replaced)
            env.push_back(entry);
    }
    for (const QString &extra : command.extra_environment)
        env.push_back(extra.toLocal8Bit());
    return env;
}

void close_fd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

LineProcess::~LineProcess()
{
    end();
}

Status LineProcess::start(const launcher::Command &command, bool quiet)
{
    end();
    // One socket for both ways (send() can refuse a gone reader without a
    // SIGPIPE); close-on-exec, so no other program started meanwhile keeps
    // an end of it open.
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return Failure(QStringLiteral("no socket pair: ") + errno_text());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // Without quiet the helper's standard error stays the application's own.
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: end() takes every process it started with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    const QByteArray program = QFile::encodeName(command.program);
    std::vector<QByteArray> args{program};
    for (const QString &a : command.arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> env = environment_of(command);
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        return Failure(QStringLiteral("could not start %1: %2")
                           .arg(command.program, QString::fromLocal8Bit(std::strerror(spawned))));
    }
    pid_ = pid;
    socket_ = ends[0];
    buffer_.clear();
    return Status::success();
}

Status LineProcess::write_line(const QByteArray &line)
{
    if (socket_ < 0)
        return Failure(QStringLiteral("not running"));
    const QByteArray bytes = line + '\n';
    qsizetype done = 0;
    // send may take only part of the bytes; the loop resumes from done and retries on EINTR.
    // MSG_NOSIGNAL turns a closed peer into an error return.
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(socket_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Failure(QStringLiteral("cannot write to the helper: ") + errno_text());
        done += n;
    }
    return Status::success();
}

Result<QByteArray> LineProcess::read_line(QDeadlineTimer deadline)
{
    for (;;) {
        // A line already buffered from an earlier recv is returned without touching the socket; a
        // partial line stays buffered across calls, including after a time-out.
        const qsizetype newline = buffer_.indexOf('\n');
        if (newline >= 0) {
            QByteArray line = buffer_.left(newline);
            buffer_.remove(0, newline + 1);
            return line;
        }
        if (socket_ < 0)
            return Failure(QStringLiteral("not running"));
        pollfd p{socket_, POLLIN, 0};
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return Failure(QStringLiteral("no answer in time"), ErrorKind::TimedOut);
        // The remaining time is capped at 2^30 ms to fit poll's int; a negative remaining time (a
        // forever deadline) waits without bound.
        const int ready = ::poll(&p, 1, left < 0 ? -1 : static_cast<int>(qMin<qint64>(left, 1 << 30)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Failure(QStringLiteral("poll: ") + errno_text());
        if (ready == 0)
            return Failure(QStringLiteral("no answer in time"), ErrorKind::TimedOut);
        char chunk[4096];
        const ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte recv is end of file: the helper closed or lost its side.
        if (n <= 0)
            return Failure(QStringLiteral("the helper closed its output (ended or crashed)"));
        buffer_.append(chunk, n);
    }
}

void LineProcess::end(int grace_ms)
{
    // A helper reading its input ends on its own once the input ends.
    if (socket_ >= 0)
        ::shutdown(socket_, SHUT_WR);
    if (pid_ > 0) {
        // Its end is noticed without reaping it: until it is reaped its
        // process (and so its session's) number cannot go to another one.
        for (int waited = 0; waited < grace_ms; waited += 10) {
            siginfo_t info{};
            // With grace_ms 0 this loop is skipped and the helper is killed at once.
            if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0
                && info.si_pid == pid_)
                break;
            QThread::msleep(10);
        }
        ::kill(-pid_, SIGKILL); // its session: whatever it started too
        ::kill(pid_, SIGKILL);
        int status = 0;
        // Blocks until the killed helper is reaped, retrying when a signal interrupts the wait.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    close_fd(socket_);
    buffer_.clear();
}
