#include "lock/lock_store.h"

#include "lock/lock_log.h"
#include "platform/gbk.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace lock {

namespace {

// The text of the file, or "" when it is missing, unreadable or no regular
// file (a link to /dev/zero or a named pipe must not keep the window from
// opening). Of a longer file only the whole lines of its first bytes count.
QString file_text(const QString &path)
{
    const Result<safe_file::Contents> read = safe_file::read(path, max_store_bytes);
    if (!read) {
        if (!read.failed_with(ErrorKind::Missing))
            qCInfo(lcLock).noquote() << "store not read:" << read.reason();
        return QString();
    }
    QByteArray bytes = read->bytes;
    if (read->cut) {
        qCInfo(lcLock).noquote() << "store longer than" << max_store_bytes << "bytes, the rest ignored:" << path;
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
    }
    return gbk::decode_file_text(bytes);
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

Status LockStore::set_value(const QString &name, const QString &value)
{
    const bool flag = name.compare(flag_name, Qt::CaseInsensitive) == 0;
    return write(flag ? value : this->value(flag_name), flag ? this->value(password_name) : value);
}

Status LockStore::set_values(const QString &flag, const QString &password)
{
    return write(flag, password);
}

// Replaced atomically and readable by the user alone: a reader sees the old
// file or the new one, never a part, and never a file that others may read.
// A link in the store's place is refused: "加密" must not write a password
// into whatever file the link names.
Status LockStore::write(const QString &flag, const QString &password)
{
    const Status written = write_file(flag, password);
    if (!written)
        qCInfo(lcLock).noquote() << "store not written:" << written.reason();
    return written;
}

Status LockStore::write_file(const QString &flag, const QString &password) const
{
    const QString dir = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(dir))
        return Failure(QStringLiteral("cannot create folder %1").arg(dir));
    ::chmod(QFile::encodeName(dir).constData(), 0700);

    // GB18030 keeps a password outside GBK ("😀x") as it was typed, where GBK
    // would store "?x"; for GBK text the bytes are the same as before.
    bool encodable = false;
    const QByteArray text = gbk::encode_gb18030(
        QStringLiteral("; Scrivel 启动密码（本用户）。Tazzel=1 时启动须输入 MIMA 中的密码。\n") + flag_name + u'='
            + escape_value(flag) + u'\n' + password_name + u'=' + escape_value(password) + u'\n',
        &encodable);
    if (!encodable)
        return Failure(QStringLiteral("the password holds text that cannot be stored"));

    safe_file::WriteOptions options;
    options.owner_only = true;
    options.respect_read_only = false; // the user's own store, rewritten on purpose
    return safe_file::write(path_, text, options);
}

} // namespace lock
