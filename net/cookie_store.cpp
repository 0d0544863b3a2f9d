#include "net/cookie_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly))
        return result;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3)
            result.append({fields[0], fields[1], fields[2]});
    }
    return result;
}

Outcome CookieStore::set_cookie(const QByteArray &url, const QByteArray &name, const QByteArray &value)
{
    const Cookie cookie{flat(url), flat(name), flat(value)};
    QList<Cookie> all = cookies();
    bool replaced = false;
    for (Cookie &c : all) {
        if (c.url == cookie.url && c.name == cookie.name) {
            c = cookie;
            replaced = true;
        }
    }
    if (!replaced)
        all.append(cookie);

    if (!QDir().mkpath(QFileInfo(file_).absolutePath()))
        return Outcome::failure(QStringLiteral("cannot create the folder of ") + file_);
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly))
        return Outcome::failure(QStringLiteral("cannot write ") + file_ + u' ' + out.errorString());
    // Owner only before anything is written into it.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const Cookie &c : all)
        out.write(c.url + '\t' + c.name + '\t' + c.value + '\n');
    if (!out.commit())
        return Outcome::failure(QStringLiteral("cannot write ") + file_ + u' ' + out.errorString());
    return Outcome::success();
}

} // namespace net
