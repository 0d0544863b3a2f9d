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

// What a line names, escape mark included: "" for a line that is not one of
// sha256sum's (an officer's note, say), which is always kept.
QByteArray named_file(const QByteArray &line)
{
    const int start = line.startsWith('\\') ? 1 : 0;
    constexpr int hex_length = 64;
    if (line.size() <= start + hex_length + 2 || line.mid(start + hex_length, 2) != "  ")
        return {};
    return line.left(start) + line.mid(start + hex_length + 2);
}

} // namespace

QString manifest_path()
{
    return paths::in_bl(QStringLiteral("证据清单.sha256"));
}

Status record_file(const QString &file_path)
{
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("cannot read %1: %2").arg(file_path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return Failure(QStringLiteral("cannot read %1").arg(file_path));
    file.close();

    const QString bl = paths::bl_dir();
    const QString absolute = QFileInfo(file_path).absoluteFilePath();
    const QString relative = QDir(bl).relativeFilePath(absolute);
    const QString name = relative.startsWith(QStringLiteral("../")) ? absolute : relative;
    const QByteArray line = manifest_line(hash.result().toHex(), QFile::encodeName(name));

    if (!QDir().mkpath(bl))
        return Failure(QStringLiteral("cannot create %1").arg(bl));
    const QString path = manifest_path();
    // Held for the whole read, change and replace; a hidden file, so that
    // officers looking into BL see only their own files.
    FileLock lock(paths::in_bl(QStringLiteral(".证据清单.sha256.lock")));
    if (!lock.held())
        return Failure(QStringLiteral("cannot lock %1").arg(path));

    const Result<safe_file::Contents> old = safe_file::read(path);
    if (!old && old.kind() != ErrorKind::Missing)
        return old.failure();
    if (old && old->cut)
        return Failure(QStringLiteral("too large to rewrite: ") + path, ErrorKind::TooLarge);

    // A file saved again (a recording replaced after a question) keeps one
    // line, its new hash: the list must check clean.
    const QByteArray names = named_file(line.chopped(1));
    QByteArray kept;
    if (old) {
        for (const QByteArray &old_line : old->bytes.split('\n')) {
            if (old_line.isEmpty() || named_file(old_line) == names)
                continue;
            kept += old_line + '\n';
        }
    }
    return safe_file::write(path, kept + line);
}

} // namespace evidence
