#pragma once

// A misbehaving HTTP and FTP server of the test's own
// (tests/servers/misbehaving_server.py), on ports the system picks, ended
// with the test.

#include <QProcess>
#include <QString>
#include <QtTest>

class MisbehavingServer
{
public:
    // Trickles one byte every pause_seconds; FTP users' homes under ftp_root.
    MisbehavingServer(const QString &ftp_root, double pause_seconds)
    {
        process_.setProgram(QStringLiteral("/usr/bin/python3")); // Debian's, with pyftpdlib
        process_.setArguments(
            {qEnvironmentVariable("SCRIVEL_SOURCE_DIR") + QStringLiteral("/tests/servers/misbehaving_server.py"),
             QStringLiteral("--ftp-root"), ftp_root, QStringLiteral("--pause"), QString::number(pause_seconds)});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        while ((http_port_ == 0 || ftp_port_ == 0) && process_.waitForReadyRead(10000)) {
            while (process_.canReadLine()) {
                const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
                if (words.size() == 2)
                    (words[0] == "http" ? http_port_ : ftp_port_) = words[1].toUShort();
            }
        }
    }
    ~MisbehavingServer()
    {
        process_.closeWriteChannel(); // the server ends when its input does
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    MisbehavingServer(const MisbehavingServer &) = delete;
    MisbehavingServer &operator=(const MisbehavingServer &) = delete;

    bool running() const { return http_port_ != 0 && ftp_port_ != 0; }
    quint16 ftp_port() const { return ftp_port_; }
    // The site of one case: "http://127.0.0.1:<port>/<name>/".
    QString site(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2/").arg(http_port_).arg(name);
    }

private:
    QProcess process_;
    quint16 http_port_ = 0;
    quint16 ftp_port_ = 0;
};
