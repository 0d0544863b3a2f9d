#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

namespace safe_file {
class Writer;
}

namespace net {

// A small FTP client over libcurl: one server connection at a time, kept
// open between commands until the next connect. The calls block; the
// program makes them from a worker thread (waits::run_off_ui_thread), one at a time.
class FtpClient
{
public:
    struct Limits
    {
        int connect_seconds = 15;
        int stall_seconds = 30; // a transfer that moves no byte for this long fails
        // connect() starts a command: it and every call after it, until the
        // next connect(), end within this many seconds in all, however
        // slowly the server trickles (ErrorKind::TimedOut).
        int command_seconds = 60;
    };

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Closes the previous connection, then connects and logs in. Without the
    // passive flag data connections are active (the server connects back).
    Status connect(const QString &host, const QString &user, const QString &password, int port, bool passive);
    // Relative to the current remote directory; fails when there is no
    // connection or the server refuses the directory.
    Status change_directory(const QString &path);
    // text false: binary (image) transfer.
    Status upload(const QString &local_path, const QString &remote_name, bool text);
    // Into an open writer, which the caller commits or abandons: a failed
    // download leaves the file it replaces as it was.
    Status download(const QString &remote_name, safe_file::Writer &into, bool text);

    bool connected() const;
    void set_limits(const Limits &limits) { limits_ = limits; }

    // Percent-encoded GBK bytes of a remote name, as it goes into the URL.
    static QByteArray url_path_of(const QString &name);

private:
    struct Session;
    void prepare(const QByteArray &remote) const;
    Status perform(const char *what) const;

    std::unique_ptr<Session> session_;
    Limits limits_;
    std::chrono::steady_clock::time_point deadline_;
};

} // namespace net
