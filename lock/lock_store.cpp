#include "lock/lock_store.h"

#include "platform/gbk.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reasons for failed writes; off unless QT_LOGGING_RULES="scrivel.lock.info=true".
Q_LOGGING_CATEGORY(lockLog, "scrivel.lock", QtWarningMsg)

namespace lock {

namespace {

// The whole text of the file, or "" when it is missing or unreadable.
QString file_text(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return gbk::decode_file_text(file.readAll());
}

} // namespace

LockStore::LockStore() : path_(default_path()) {}

LockStore::LockStore(const QString &path) : path_(path) {}

QString LockStore::default_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/scrivel/lock.ini");
}

QString escape_value(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

QString unescape_value(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\\' && (next == u'\\' || next == u'r' || next == u'n')) {
            out += next == u'\\' ? u'\\' : next == u'r' ? u'\r' : u'\n';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString LockStore::value(const QString &name) const
{
    const QString text = file_text(path_);
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return unescape_value(line.mid(eq + 1));
    }
    return QString();
}

StoreWrite LockStore::set_value(const QString &name, const QString &value)
{
    const bool flag = name.compare(flag_name, Qt::CaseInsensitive) == 0;
    return write(flag ? value : this->value(flag_name), flag ? this->value(password_name) : value);
}

StoreWrite LockStore::set_values(const QString &flag, const QString &password)
{
    return write(flag, password);
}

// Replaced atomically and readable by the user alone: a reader sees the old
// file or the new one, never a part, and never a file that others may read.
StoreWrite LockStore::write(const QString &flag, const QString &password)
{
    StoreWrite result;
    const QFileInfo info(path_);
    const QString dir = info.absolutePath();
    if (!QDir().mkpath(dir)) {
        result.reason = QStringLiteral("cannot create folder %1").arg(dir);
        qCInfo(lockLog) << result.reason;
        return result;
    }
    ::chmod(QFile::encodeName(dir).constData(), 0700);

    const QByteArray text =
        gbk::encode(QStringLiteral("; Scrivel 启动密码（本用户）。Tazzel=1 时启动须输入 MIMA 中的密码。\n") + flag_name
                    + u'=' + escape_value(flag) + u'\n' + password_name + u'=' + escape_value(password) + u'\n');

    safe_file::WriteOptions options;
    options.owner_only = true;
    options.respect_read_only = false; // the user's own store, rewritten on purpose
    const Status written = safe_file::write(path_, text, options);
    if (!written) {
        result.reason = written.reason();
        qCInfo(lockLog) << result.reason;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace lock
