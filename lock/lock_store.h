#pragma once

#include "platform/result.h"

#include <QString>

// The per-user store of the start-up lock: two named texts, Tazzel (the lock
// flag) and MIMA (the password), in a small file of the user's config folder
// ($XDG_CONFIG_HOME/scrivel/lock.ini). The file is GB18030 (GBK for every
// GBK character), one "name=value" line per value, a user may edit it by
// hand; in a value "\r", "\n" and "\\" stand for CR, LF and a backslash, any
// other backslash is itself. It is readable by its owner only (0600) and
// replaced atomically on every write, never through a link. Only its first
// 64 KB are read, and only when it is a regular file: anything else reads as
// a missing store, so that the window still opens.
namespace lock {

inline const QString flag_name = QStringLiteral("Tazzel");
inline const QString password_name = QStringLiteral("MIMA");

// More than any store the program writes or a user types by hand.
constexpr qint64 max_store_bytes = 64 * 1024;

class LockStore
{
public:
    // The user's store; the path follows XDG_CONFIG_HOME at the time of the call.
    LockStore();
    explicit LockStore(const QString &path);

    static QString default_path();
    const QString &path() const { return path_; }

    // A missing file or value reads as the empty text; names ignore case.
    QString value(const QString &name) const;

    // Sets one value and keeps the other as it is. A failure carries the
    // reason for the log; a link in the store's place is refused
    // (ErrorKind::OutOfPlace), a device or pipe too (NotRegular).
    Status set_value(const QString &name, const QString &value);
    // Sets both values in one replacement of the file.
    Status set_values(const QString &flag, const QString &password);

private:
    Status write(const QString &flag, const QString &password);
    Status write_file(const QString &flag, const QString &password) const;
    QString path_;
};

// The value text as it stands in the file, and back.
QString escape_value(const QString &value);
QString unescape_value(const QString &text);

} // namespace lock
