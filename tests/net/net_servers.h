#pragma once

// Where the servers of scripts/services/net.sh listen, and a check that they
// do, so that a missing server fails the test with a message that says so.

#include <QString>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net_servers {

constexpr quint16 ftp_port = 21;
constexpr quint16 http_port = 8080;
inline const QString http = QStringLiteral("http://127.0.0.1:8080");
// Homes of the FTP users: scrivel (with wwwroot) and nowww (without).
inline const QString ftp_root = QStringLiteral("/tmp/scrivel-net/ftp");

inline bool listening(quint16 port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

} // namespace net_servers

#define REQUIRE_SERVER(port, name)                                                                                     \
    do {                                                                                                               \
        if (!net_servers::listening(port))                                                                             \
            QFAIL(qPrintable(QStringLiteral("no %1 test server on 127.0.0.1:%2; start it with "                        \
                                            "scripts/services/net.sh")                                                 \
                                 .arg(QStringLiteral(name))                                                            \
                                 .arg(port)));                                                                         \
    } while (false)
