#pragma once

#include "net/ftp_client.h"
#include "net/ftp_panel.h"

#include <QString>

namespace net {

// The two FTP commands of the "网络功能" menu: their checks, messages and
// result texts. One FTP connection is kept for the run; each command opens
// a new one, replacing the last.
class FtpExchange
{
public:
    static constexpr int port = 21;
    static inline const QString remote_directory = QStringLiteral("wwwroot/");

    void upload(FtpPanel &panel);
    void download(FtpPanel &panel);

    FtpClient &client() { return client_; }
    // Tests point the commands at a server of their own.
    void set_server_port(int server_port) { port_ = server_port; }

    // The typed name made safe as a file name: "/", "\", "..", control
    // characters and the other characters a file name cannot hold become "_";
    // blanks at either end go. "" when nothing is left.
    static QString safe_name(const QString &typed);
    // The case-sensitive "ini" test on the chosen upload path.
    static bool looks_like_template(const QString &path);

private:
    // The checks of both commands before anything is contacted (boxes
    // filled, text the server can hold); the name to use, or "" after the
    // message box.
    static QString checked_name(const FtpPanel &panel);
    // Read from the panel on the user-interface thread, used on the worker.
    struct Login
    {
        QString address, account, password;
    };
    Status connect(const Login &login);

    FtpClient client_;
    int port_ = port;
};

} // namespace net
