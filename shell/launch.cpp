/*
 * Starts programs and opens files or addresses for the menus, reporting every failure only as
 * false plus a debug line on lcShell. Program names are resolved by executable() before
 * launcher::start_detached gets them; an existing non-executable file or an address goes to
 * launcher::open_url instead.
 */
#include "shell/launch.h"

#include "platform/launcher.h"
#include "shell/shell_log.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace shell {
namespace {

// An executable named by path, or found on PATH by name.
QString executable(const QString &program)
{
    // A name with a slash is taken as a path, relative ones against the current directory; a
    // directory or non-executable file gives "", so run_program falls through to opening it.
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

} // namespace

bool open_url(const QString &url)
{
    if (url.isEmpty()) {
        qCDebug(lcShell) << "no address to open";
        return false;
    }
    const bool started = launcher::open_url(url);
    if (!started)
        qCDebug(lcShell).noquote() << "the desktop's opener did not start for" << url;
    return started;
}

bool run_program(const QString &program, const QString &parameters, int show_mode)
{
    // Only logged; the show mode changes nothing below.
    if (show_mode == 1 || show_mode == 2)
        qCDebug(lcShell) << "show mode" << show_mode << "is not kept: normal window";
    if (program.isEmpty())
        return false;
    const QString path = executable(program);
    // Executables are tried first, so an executable file is started rather than handed to its
    // default application.
    if (!path.isEmpty())
        return launcher::start_detached({path, QProcess::splitCommand(parameters)});
    // A document or an address opens with the program the desktop has for it.
    if (QFileInfo::exists(program))
        return open_url(QUrl::fromLocalFile(QFileInfo(program).absoluteFilePath()).toString());
    if (!QUrl(program).scheme().isEmpty() && program.contains(QStringLiteral("://")))
        return open_url(program);
    qCDebug(lcShell).noquote() << "no program" << program;
    return false;
}

bool run_command(const QString &command_line)
{
    // Splits as a shell would: gedit "a b.txt" gives the program gedit and the single argument a
    // b.txt.
    QStringList words = QProcess::splitCommand(command_line);
    if (words.isEmpty()) {
        qCDebug(lcShell) << "empty command line";
        return false;
    }
    const QString program = words.takeFirst();
    const QString path = executable(program);
    if (path.isEmpty()) {
        qCDebug(lcShell).noquote() << "no program" << program;
        return false;
    }
    return launcher::start_detached({path, words});
}

QStringList calculators()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),     QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"),    QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
}

QStringList text_editors()
{
    return {QStringLiteral("gnome-text-editor"),
            QStringLiteral("gedit"),
            QStringLiteral("kate"),
            QStringLiteral("kwrite"),
            QStringLiteral("mousepad"),
            QStringLiteral("pluma"),
            QStringLiteral("xed"),
            QStringLiteral("featherpad"),
            QStringLiteral("leafpad")};
}

// Returns the name, not the path; run_command looks it up on PATH again.
QString first_installed(const QStringList &programs)
{
    for (const QString &program : programs) {
        if (!QStandardPaths::findExecutable(program).isEmpty())
            return program;
    }
    return QString();
}

bool open_calculator()
{
    // With no calculator installed, the empty name splits into no words, so run_command logs an
    // empty command line and returns false.
    return run_command(first_installed(calculators()));
}

bool open_text_editor()
{
    return run_command(first_installed(text_editors()));
}

} // namespace shell
