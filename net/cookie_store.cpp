/*
 * Keeps cookies in a tab-separated file, one per line. cookies() parses the file back into a list.
 * set_cookie reads that list, replaces or appends the cookie, and rewrites the whole file
 * owner-only through safe_file. Nothing is cached between calls, so each call works on the file as
 * it stands; a missing or unreadable file gives an empty list.
 */
#include "net/cookie_store.h"

#include "platform/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace net {

namespace {

QString default_file()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/scrivel");
    return dir + QStringLiteral("/cookies");
}

// Tabs and line breaks would break the one-cookie-a-line form.
QByteArray flat(QByteArray field)
{
    for (char &c : field) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return field;
}

} // namespace

CookieStore::CookieStore() : file_(default_file()) {}

CookieStore::CookieStore(const QString &file) : file_(file) {}

QList<CookieStore::Cookie> CookieStore::cookies() const
{
    QList<Cookie> result;
    const Result<safe_file::Contents> contents = safe_file::read(file_);
    if (!contents)
        return result;
    const QList<QByteArray> lines = contents->bytes.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        // A line with more or fewer than three fields is skipped. That covers the empty piece
        // after the final newline and a damaged line.
        if (fields.size() == 3)
            result.append({fields[0], fields[1], fields[2]});
    }
    return result;
}

Status CookieStore::set_cookie(const QByteArray &url, const QByteArray &name, const QByteArray &value)
{
    // Flattening comes before the comparison. A name given as "a\tb" is matched and stored as "a
    // b", the same as a cookie set earlier with either spelling.
    const Cookie cookie{flat(url), flat(name), flat(value)};
    QList<Cookie> all = cookies();
    bool replaced = false;
    for (Cookie &c : all) {
        // Every matching entry takes the new value, so duplicates left in a hand-edited file all
        // change; nothing is removed.
        if (c.url == cookie.url && c.name == cookie.name) {
            c = cookie;
            replaced = true;
        }
    }
    if (!replaced)
        all.append(cookie);

    if (!QDir().mkpath(QFileInfo(file_).absolutePath()))
        return Failure(QStringLiteral("cannot create the folder of ") + file_);
    QByteArray bytes;
    for (const Cookie &c : all)
        bytes += c.url + '\t' + c.name + '\t' + c.value + '\n';
    safe_file::WriteOptions options;
    options.owner_only = true;
    options.sync = false; // cookies a server can set again
    return safe_file::write(file_, bytes, options);
}

} // namespace net
