#include "shell/shortcut.h"

#include "platform/launcher.h"
#include "shell/desktop_entry.h"
#include "shell/shell_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace shell {
namespace {

const QString extension = QStringLiteral(".desktop");

// A small result: what went wrong, for the log.
struct Written
{
    bool ok = false;
    QString reason;
};

QString entry_name(const QString &link_path)
{
    QString name = QFileInfo(link_path).fileName();
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    return name;
}

Written save(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (file.write(text) != text.size() || !file.commit())
        return {false, file.errorString()};
    return {true, {}};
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

    const QFileInfo old(link_path);
    if (old.exists() || old.isSymLink())
        QFile::remove(link_path);

    QStringList parts = target_path.split(u'/');
    if (parts.size() < 2) {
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

    const Written written = save(link_path, text);
    if (!written.ok) {
        qCDebug(lcShell).noquote() << "desktop entry not written:" << link_path << written.reason;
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
