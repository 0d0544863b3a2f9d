#pragma once

#include <QString>

namespace net {

// What the FTP commands see of the main window: the four boxes of the FTP
// panel and the two hidden values they write. The main window implements it
// over its widgets; tests over plain strings.
class FtpPanel
{
public:
    virtual ~FtpPanel() = default;
    virtual QString ftp_address() const = 0;
    virtual QString ftp_account() const = 0;
    virtual QString ftp_password() const = 0;
    virtual QString ftp_file_name() const = 0;
    // The FTP work value: the local path chosen for an upload.
    virtual void set_ftp_work(const QString &path) = 0;
    // The result of a transfer, shown by the status line from its next tick.
    virtual void set_status_text(const QString &text) = 0;
};

} // namespace net
