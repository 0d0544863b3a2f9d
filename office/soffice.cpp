#include "office/soffice.h"

#include "office/office_log.h"

#include "platform/event_wait.h"
#include "platform/file_lock.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace office {

namespace {

// A conversion of a long transcript takes a few seconds; a LibreOffice that
// hangs must not hold the program for ever.
constexpr int kSofficeTimeoutMs = 120000;

// A LibreOffice profile of this run alone. A soffice started on a profile
// that another LibreOffice already runs on hands its command over that
// one's pipe and exits at once, often before the file is written, or to an
// instance that hangs: a user's LibreOffice (default profile), a second
// Scrivel saving at the same time, or one left over from a killed run.
// With a fresh profile per run no other instance can take the call; it
// costs about half a second.
QString profile_url(const QTemporaryDir &profile)
{
    return QUrl::fromLocalFile(profile.path()).toString(QUrl::FullyEncoded);
}

// 宋体 (SimSun) is the document's Chinese face. Where it is not installed,
// LibreOffice would fall back to a sans face; a Song (serif) face looks like
// the printed form. The machine's own fonts and settings stay as they are:
// this only adds a fallback for the two names.
QString fontconfig_file()
{
    const QString path = paths::cache_dir() + QStringLiteral("/fonts.conf");
    QString base = qEnvironmentVariable("FONTCONFIG_FILE");
    if (base.isEmpty() || base == path)
        base = QStringLiteral("/etc/fonts/fonts.conf");
    QByteArray conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n  <include ignore_missing=\"yes\">"
        + base.toHtmlEscaped().toUtf8() + "</include>\n";
    for (const char *family : {"宋体", "SimSun"}) {
        conf += QByteArray("  <alias binding=\"same\"><family>") + family
            + "</family><accept><family>Noto Serif CJK SC</family><family>AR PL UMing CN</family>"
              "</accept></alias>\n";
    }
    conf += "</fontconfig>\n";
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != conf) {
        existing.close();
        safe_file::WriteOptions options;
        options.sync = false; // made again at the next run if lost
        // Without it LibreOffice still converts, only with its own fallback fonts.
        if (const Status written = safe_file::write(path, conf, options); !written)
            qCInfo(lcOffice) << "font settings not written:" << written.reason();
    }
    return path;
}

} // namespace

bool is_executable_file(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

QStringList soffice_environment()
{
    return {QStringLiteral("FONTCONFIG_FILE=") + fontconfig_file()};
}

void remove_stale_profiles()
{
    // A warm office holds the lock of its profile as long as it runs.
    const QStringList warm =
        QDir(paths::cache_dir()).entryList({QStringLiteral("lo-warm-??????")}, QDir::Dirs | QDir::Hidden);
    for (const QString &name : warm) {
        const QString dir = paths::cache_dir() + u'/' + name;
        if (FileLock(dir, 0).held())
            QDir(dir).removeRecursively();
    }
    const FileLock lock(paths::cache_dir(), 0);
    if (!lock.held())
        return;
    const QStringList left =
        QDir(paths::cache_dir()).entryList({QStringLiteral("lo-profile-??????")}, QDir::Dirs | QDir::Hidden);
    for (const QString &name : left)
        QDir(paths::cache_dir() + u'/' + name).removeRecursively();
}

namespace {

Status run_soffice_here(const QString &soffice, const QStringList &args)
{
    if (soffice.isEmpty())
        return Failure(QStringLiteral("no soffice"));
    QDir().mkpath(paths::cache_dir());
    // One soffice at a time for all windows and programs of this user: a
    // second run (another window saving, a render) waits for the first.
    const FileLock lock(paths::cache_dir(), kSofficeTimeoutMs);
    if (!lock.held())
        return Failure(lock.reason());
    const QTemporaryDir profile(paths::cache_dir() + QStringLiteral("/lo-profile-XXXXXX"));
    if (!profile.isValid())
        return Failure(QStringLiteral("no LibreOffice profile folder: ") + profile.errorString());
    launcher::Command command(soffice,
                              QStringList{QStringLiteral("--headless"), QStringLiteral("--invisible"),
                                          QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                                          QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                                          QStringLiteral("-env:UserInstallation=") + profile_url(profile)}
                                  + args);
    command.extra_environment = soffice_environment();
    // Nothing of this run outlives it: its whole session ends before its
    // profile goes.
    command.end_session_on_exit = true;
    const launcher::RunResult result = launcher::run(command, kSofficeTimeoutMs);
    if (!result.ok())
        return Failure(result.reason);
    return Status::success();
}

} // namespace

Status run_soffice(const QString &soffice, const QStringList &args)
{
    // The wait for another run's lock and the removal of the profile (a few
    // hundred files) as well as the run itself: the window keeps painting.
    Status status = Status::success();
    waits::run_off_ui_thread([&] { status = run_soffice_here(soffice, args); });
    return status;
}

Result<QString> convert(const QString &soffice, const QString &input, const QString &target, const QString &out_dir)
{
    const Status ran =
        run_soffice(soffice, {QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"), out_dir, input});
    if (!ran)
        return Failure(QStringLiteral("converting %1 to %2: %3").arg(input, target, ran.reason()));
    const QString ext = target.section(QLatin1Char(':'), 0, 0);
    const QFileInfoList out = QDir(out_dir).entryInfoList({QStringLiteral("*.") + ext}, QDir::Files);
    if (out.size() != 1 || out.first().size() == 0)
        return Failure(
            QStringLiteral("soffice wrote no %1 file for %2 (it exits 0 when it cannot load a file)").arg(ext, input));
    return out.first().absoluteFilePath();
}

QString locate_soffice()
{
    if (qEnvironmentVariableIsSet("SCRIVEL_SOFFICE")) {
        const QString path = qEnvironmentVariable("SCRIVEL_SOFFICE");
        return is_executable_file(path) ? QFileInfo(path).absoluteFilePath() : QString();
    }
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    QStringList candidates{QStringLiteral("/usr/lib/libreoffice/program/soffice"),
                           QStringLiteral("/usr/local/lib/libreoffice/program/soffice"),
                           QStringLiteral("/usr/lib64/libreoffice/program/soffice")};
    // Packages from libreoffice.org install as /opt/libreofficeX.Y: newest first.
    QStringList opt = QDir(QStringLiteral("/opt")).entryList({QStringLiteral("libreoffice*")}, QDir::Dirs, QDir::Name);
    std::reverse(opt.begin(), opt.end());
    for (const QString &dir : opt)
        candidates << QStringLiteral("/opt/") + dir + QStringLiteral("/program/soffice");
    candidates << QStringLiteral("/snap/bin/libreoffice");
    for (const QString &c : candidates)
        if (is_executable_file(c))
            return c;
    return {};
}

bool has_window_system(const QString &soffice)
{
    const QFileInfo program(QFileInfo(soffice).canonicalFilePath());
    const QDir dir = program.absoluteDir();
    if (program.filePath().isEmpty() || !dir.exists(QStringLiteral("soffice.bin")))
        return true;
    return !dir.entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
}

bool open_for_preview(const QString &soffice, const QString &path)
{
    if (!is_executable_file(soffice) || !QFileInfo(path).isFile())
        return false;
    // The window comes up on its own and is not waited for. The same fonts
    // as the printout.
    launcher::Command command(soffice, {QFileInfo(path).absoluteFilePath()});
    command.extra_environment = soffice_environment();
    return launcher::start_detached(command);
}

bool start_soffice_window(const QString &module)
{
    const QString soffice = locate_soffice();
    return !soffice.isEmpty() && launcher::start_detached(launcher::Command(soffice, {module}));
}

} // namespace office
