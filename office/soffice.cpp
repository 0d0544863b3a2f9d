#include "office/soffice.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <unistd.h>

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
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(conf);
            f.commit();
        }
    }
    return path;
}

} // namespace

bool is_executable_file(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

QProcessEnvironment soffice_environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), fontconfig_file());
    return env;
}

// soffice starts soffice.bin as a child: it gets its own session so that a
// timeout can end the whole group.
bool run_soffice(const QString &soffice, const QStringList &args)
{
    if (soffice.isEmpty())
        return false;
    QDir().mkpath(paths::cache_dir());
    const QTemporaryDir profile(paths::cache_dir() + QStringLiteral("/lo-profile-XXXXXX"));
    if (!profile.isValid())
        return false;
    QProcess p;
    p.setProgram(soffice);
    p.setArguments(QStringList{QStringLiteral("--headless"), QStringLiteral("--invisible"),
                               QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                               QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                               QStringLiteral("-env:UserInstallation=") + profile_url(profile)}
                   + args);
    p.setProcessEnvironment(soffice_environment());
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    if (!p.waitForStarted(10000))
        return false;
    const auto session = static_cast<pid_t>(p.processId());
    const bool finished = p.waitForFinished(kSofficeTimeoutMs);
    // Nothing of this run outlives it (soffice.bin may linger after the
    // launcher script): its whole session ends before its profile goes.
    ::kill(-session, SIGKILL);
    if (!finished) {
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString convert(const QString &soffice, const QString &input, const QString &target,
                const QString &out_dir)
{
    if (!run_soffice(soffice, {QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"),
                               out_dir, input}))
        return {};
    const QString ext = target.section(QLatin1Char(':'), 0, 0);
    const QFileInfoList out = QDir(out_dir).entryInfoList({QStringLiteral("*.") + ext}, QDir::Files);
    if (out.size() != 1 || out.first().size() == 0)
        return {};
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
    QStringList opt = QDir(QStringLiteral("/opt"))
                          .entryList({QStringLiteral("libreoffice*")}, QDir::Dirs, QDir::Name);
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
    // startDetached returns once the program is running (exec succeeded);
    // the window comes up on its own and is not waited for. The same fonts as
    // the printout.
    QProcess p;
    p.setProgram(soffice);
    p.setArguments({QFileInfo(path).absoluteFilePath()});
    p.setProcessEnvironment(soffice_environment());
    return p.startDetached();
}

bool start_soffice_window(const QString &module)
{
    const QString soffice = locate_soffice();
    return !soffice.isEmpty() && QProcess::startDetached(soffice, {module});
}

} // namespace office
