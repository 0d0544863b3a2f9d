#include "platform/evidence_manifest.h"

#include "platform/file_lock.h"
#include "platform/paths.h"
#include "platform/safe_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // Held for the whole read, append and replace; a hidden file, so that
    // officers looking into BL see only their own files.
    FileLock lock(paths::in_bl(QStringLiteral(".证据清单.sha256.lock")));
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

    const safe_file::Result written = safe_file::write(path, before + line);
    if (!written)
        return {false, written.reason};
    return {true, QString()};
}

} // namespace evidence
