#include "shell/shortcut.h"

#include "platform/launcher.h"
#include "platform/safe_file.h"
#include "shell/desktop_entry.h"
#include "shell/shell_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace shell {
namespace {

const QString extension = QStringLiteral(".desktop");

QString entry_name(const QString &link_path)
{
    QString name = QFileInfo(link_path).fileName();
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    return name;
}

// An entry the user made read-only (0444), or a link or anything but a file
// in its place, is theirs: it is neither deleted nor written through. The
// same rule as the safe writer's, asked before the old entry goes.
Status replaceable(const QString &path)
{
    const QFileInfo old(path);
    if (old.isSymLink())
        return Failure(QStringLiteral("a link stands at ") + path, ErrorKind::OutOfPlace);
    if (!old.exists())
        return Status::success();
    if (!old.isFile())
        return Failure(QStringLiteral("not a regular file: ") + path, ErrorKind::NotRegular);
    if (!(old.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return Failure(QStringLiteral("read-only file: ") + path, ErrorKind::ReadOnly);
    return Status::success();
}

bool says_already(const QString &path, const QByteArray &text)
{
    const QFileInfo old(path);
    if (!old.isFile() || old.isSymLink() || !old.isExecutable() || old.size() != text.size())
        return false;
    const Result<safe_file::Contents> bytes = safe_file::read(path);
    return bytes && bytes->bytes == text;
}

// Desktops start an entry on the desktop only when it is executable (KDE,
// GNOME, Xfce) and, for GNOME and Xfce, marked trusted in the file's
// metadata. Without the metadata service the marks are simply not kept.
void mark_trusted(const QString &path, const QByteArray &text)
{
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return;
    const QString checksum = QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    const QList<QStringList> marks = {
        {QStringLiteral("metadata::trusted"), QStringLiteral("true")},
        {QStringLiteral("metadata::xfce-exe-checksum"), checksum},
    };
    for (const QStringList &mark : marks) {
        const launcher::RunResult r = launcher::run(
            {gio, {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), path, mark[0], mark[1]}},
            2000);
        if (!r.ok())
            qCDebug(lcShell).noquote() << "not marked" << mark[0] << r.reason << r.output.trimmed();
    }
}

} // namespace

QString desktop_dir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/Desktop");
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

bool create_shortcut(QString &link_path, const QString &target_path, const QStringList &arguments,
                     const QString &icon_location, bool icon_given, int window_style, const QString &description,
                     const QString &hotkey)
{
    if (!link_path.contains(extension, Qt::CaseInsensitive))
        link_path += extension;

    if (const Status kept = replaceable(link_path); !kept) {
        qCDebug(lcShell).noquote() << "desktop entry kept:" << kept.reason();
        return false;
    }

    QStringList parts = target_path.split(u'/');
    if (parts.size() < 2) {
        QFile::remove(link_path); // the old entry is gone, as when it is replaced
        qCDebug(lcShell).noquote() << "no folder in the target" << target_path;
        return false;
    }
    parts.removeLast();
    QString working_dir;
    for (const QString &part : parts)
        working_dir += part + u'/';

    if (window_style != 0 || !hotkey.isEmpty())
        qCDebug(lcShell) << "window style and hotkey are not kept in a desktop entry";

    DesktopEntry entry;
    entry.name = entry_name(link_path);
    entry.program = target_path;
    entry.arguments = arguments;
    entry.working_dir = working_dir;
    entry.icon = icon_given ? icon_location : target_path + QStringLiteral(".png");
    entry.comment = description;
    const QByteArray text = desktop_entry_text(entry);

    // Made again at every start and new transcript: an entry of ours that
    // already says this stays as it is, trust marks and all.
    if (says_already(link_path, text))
        return true;

    // Replaces the old entry in one step; written again at every start, so
    // it is not worth a wait for the disk.
    safe_file::WriteOptions options;
    options.sync = false;
    if (const Status written = safe_file::write(link_path, text, options); !written) {
        qCDebug(lcShell).noquote() << "desktop entry not written:" << written.reason();
        return false;
    }
    mark_trusted(link_path, text);
    return true;
}

bool create_desktop_shortcut(const QString &program_path, const QString &home_dir, const QString &icon_path)
{
    QString link = desktop_dir() + QStringLiteral("Scrivel.desktop");
    QStringList arguments;
    if (!home_dir.isEmpty())
        arguments << QStringLiteral("--home") << home_dir;
    return create_shortcut(link, program_path, arguments, icon_path, !icon_path.isEmpty(), 0, QString(), QString());
}

} // namespace shell
