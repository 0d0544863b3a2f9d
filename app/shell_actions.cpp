// The shell commands of the main window: the desktop entry written at
// start-up, the web links of the menus, the calculator and the text editor.
#include "app/main_window.h"

#include "platform/paths.h"
#include "shell/launch.h"
#include "shell/shortcut.h"
#include "shell/web_links.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The program folder when it was given (--home), so that the desktop entry
// starts the program on the same folder; "" for the default one (the
// executable's folder, or ~/Scrivel of an installed program).
QString given_home()
{
    const QString home = paths::program_dir();
    return QDir(home) == QDir(paths::default_program_dir()) ? QString() : home;
}

// An installed program's icon lies in its data folder; a copy in a folder of
// its own has it beside the executable ("" lets the entry say so).
QString icon_path()
{
    const QString data = paths::data_dir();
    return data.isEmpty() ? QString() : data + QStringLiteral("/scrivel.png");
}

} // namespace

void MainWindow::create_desktop_shortcut()
{
    shell::create_desktop_shortcut(QCoreApplication::applicationFilePath(), given_home(), icon_path());
}

void MainWindow::on_open_province_site(int index)
{
    shell::open_province_site(index);
}
void MainWindow::on_open_calculator()
{
    shell::open_calculator();
}
void MainWindow::on_open_text_editor()
{
    shell::open_text_editor();
}
void MainWindow::on_download_sogou_pinyin()
{
    shell::open_sogou_pinyin_download();
}
void MainWindow::on_download_jidian_wubi()
{
    shell::open_jidian_wubi_download();
}
void MainWindow::on_open_website()
{
    shell::open_home_page();
}
