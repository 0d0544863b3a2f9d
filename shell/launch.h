#pragma once

#include <QString>
#include <QStringList>

// Starting other programs from the menus. Nothing here waits for the program
// beyond its start, and no failure is ever shown to the user.
namespace shell {

// Hands the address to the user's browser (xdg-open). False when the opener
// could not be started or the address is empty.
bool open_url(const QString &url);

// Opens program through the desktop, as the "open" verb would: an executable
// (a path, or a name found on PATH) is started with parameters (split as a
// shell would), any other existing file or an address goes to its default
// application. Show mode 1 (hidden) and 2 (minimised) have no counterpart on
// this desktop: the program opens in its normal window. False when nothing
// by that name was found or it could not be started.
bool run_program(const QString &program, const QString &parameters, int show_mode);

// Starts a command line (program and arguments, quoted as a shell would) in a
// window of its own; returns once it has started. False when it could not be
// started.
bool run_command(const QString &command_line);

// The desktops' calculators and text editors, in the order they are tried.
QStringList calculators();
QStringList text_editors();

// The first of programs found on PATH, or "".
QString first_installed(const QStringList &programs);

// "计算器" and "文本文档".
bool open_calculator();
bool open_text_editor();

} // namespace shell
