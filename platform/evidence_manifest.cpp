#include "platform/evidence_manifest.h"

#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace evidence {
namespace {

// sha256sum's own escaping: a name holding a backslash or a line break is
// written with those escaped and the line starts with a backslash.
QByteArray manifest_line(const QByteArray &hex, QByteArray name)
{
    const bool escaped = name.contains('\\') || name.contains('\n') || name.contains('\r');
    if (escaped)
        name.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r");
    return (escaped ? QByteArray("\\") : QByteArray()) + hex + "  " + name + '\n';
}

// Held for the whole read, append and replace.
class FileLock
{
public:
    explicit FileLock(const QString &path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

QString manifest_path()
{
    return paths::in_bl(QStringLiteral("证据清单.sha256"));
}

Result record_file(const QString &file_path)
{
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("cannot read %1: %2").arg(file_path, file.errorString())};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {false, QStringLiteral("cannot read %1").arg(file_path)};
    file.close();

    const QString bl = paths::bl_dir();
    const QString absolute = QFileInfo(file_path).absoluteFilePath();
    const QString relative = QDir(bl).relativeFilePath(absolute);
    const QString name = relative.startsWith(QStringLiteral("../")) ? absolute : relative;
    const QByteArray line = manifest_line(hash.result().toHex(), QFile::encodeName(name));

    if (!QDir().mkpath(bl))
        return {false, QStringLiteral("cannot create %1").arg(bl)};
    const QString path = manifest_path();
    FileLock lock(path + QStringLiteral(".lock"));
    if (!lock.held())
        return {false, QStringLiteral("cannot lock %1").arg(path)};

    QByteArray before;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return {false, QStringLiteral("cannot read %1: %2").arg(path, old.errorString())};
        before = old.readAll();
        old.close();
        if (!before.isEmpty() && !before.endsWith('\n'))
            before.append('\n');
    }

    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return {false, QStringLiteral("cannot write %1: %2").arg(path, out.errorString())};
    const QByteArray bytes = before + line;
    if (out.write(bytes) != bytes.size() || !out.commit())
        return {false, QStringLiteral("cannot write %1: %2").arg(path, out.errorString())};
    return {true, QString()};
}

} // namespace evidence
