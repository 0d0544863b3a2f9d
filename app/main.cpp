#include "command_line.h"
#include "init_resources.h"
#include "main_window.h"
#include "paths.h"
#include "startup_probe.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    init_resources();

    const CommandLine command_line = parse_command_line(QApplication::arguments());
    if (!command_line.home.isEmpty())
        paths::set_program_dir(command_line.home);

    // The program's one HttpClient is created here, before the window, and
    // lives until main() returns.

    MainWindow window; // hidden until the start-up sequence shows it
    install_startup_probe(&window);
    window.run_startup_sequence();
    return app.exec();
}
