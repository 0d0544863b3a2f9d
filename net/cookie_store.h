#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace net {

// The user's cookie store: a file readable by its owner only (mode 0600),
// one cookie a line: URL, name and value separated by tabs. A cookie set
// again for the same URL and name replaces the earlier one. The file is
// replaced whole through the safe writer: a link or a 0444 file in its place
// is refused and left as it is.
class CookieStore
{
public:
    struct Cookie
    {
        QByteArray url;
        QByteArray name;
        QByteArray value;
        friend bool operator==(const Cookie &, const Cookie &) = default;
    };

    // The per-user default: cookies in the user's data folder.
    CookieStore();
    explicit CookieStore(const QString &file);

    QString file() const { return file_; }
    Status set_cookie(const QByteArray &url, const QByteArray &name, const QByteArray &value);
    QList<Cookie> cookies() const;

private:
    QString file_;
};

} // namespace net
