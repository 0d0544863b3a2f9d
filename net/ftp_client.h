#pragma once

#include "net/outcome.h"

#include <QByteArray>
#include <QString>

#include <memory>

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
    };

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Closes the previous connection, then connects and logs in. Without the
    // passive flag data connections are active (the server connects back).
    Outcome connect(const QString &host, const QString &user, const QString &password, int port, bool passive);
    // Relative to the current remote directory; fails when there is no
    // connection or the server refuses the directory.
    Outcome change_directory(const QString &path);
    // text false: binary (image) transfer.
    Outcome upload(const QString &local_path, const QString &remote_name, bool text);
    // Written to a temporary file beside local_path and renamed over it only
    // when complete: a failed download leaves the old file as it was.
    Outcome download(const QString &remote_name, const QString &local_path, bool text);

    bool connected() const;
    void set_limits(const Limits &limits) { limits_ = limits; }

    // Percent-encoded GBK bytes of a remote name, as it goes into the URL.
    static QByteArray url_path_of(const QString &name);

private:
    struct Session;
    void prepare(const QByteArray &remote) const;
    Outcome perform(const char *what) const;

    std::unique_ptr<Session> session_;
    Limits limits_;
};

} // namespace net
