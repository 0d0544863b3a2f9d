#pragma once

#include <QString>

// How the HTTP client splits a URL. Searches ignore letter case; positions
// are those of characters, so a double-byte character is never split.
namespace net {

// The host part up to its first ":", lower-cased (A-Z only).
QString host_of(const QString &url);
// The number after the first ":" of the host part, read as C's atoi reads it
// (0 for no digits); 80 when the host part has no ":".
int port_of(const QString &url);
// From the first "/" at or after the place where host_of(url) first occurs in
// the URL, to the end (query included); "/" when there is none.
QString path_of(const QString &url);

// The three at once, the URL split a single time.
struct UrlParts
{
    QString host;
    int port = 80;
    QString path;
};
UrlParts split_url(const QString &url);

} // namespace net
