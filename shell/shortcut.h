#pragma once

#include <QString>
#include <QStringList>

// The program's entry on the user's desktop, written anew at every start-up.
namespace shell {

// The user's desktop folder with a trailing "/": XDG_DESKTOP_DIR of
// user-dirs.dirs (what `xdg-user-dir DESKTOP` answers), else ~/Desktop.
QString desktop_dir();

// Writes a desktop entry at link_path that starts target_path with
// arguments. ".desktop" is appended to link_path (in place) unless it occurs
// in it already, in any case; an old file there is replaced. A target
// without any "/" creates nothing (and the old file is gone). An old entry
// that is read-only (0444), a link or no regular file is left as it is and
// nothing is written (false). The working directory is the target's
// folder with a trailing "/"; without a given icon the entry shows the
// program's icon installed beside it (target_path + ".png"). The window style
// and hotkey have no counterpart in a desktop entry. True when the entry was
// written; nothing is ever reported to the user.
bool create_shortcut(QString &link_path, const QString &target_path, const QStringList &arguments,
                     const QString &icon_location, bool icon_given, int window_style, const QString &description,
                     const QString &hotkey);

// The start-up's call: "Scrivel.desktop" on the desktop for the running
// program; with "--home home_dir" when the program folder was given; showing
// icon_path, or the icon beside the program when it is empty.
bool create_desktop_shortcut(const QString &program_path, const QString &home_dir,
                             const QString &icon_path = QString());

} // namespace shell
