#include "app/command_line.h"
#include "app/main_window.h"
#include "app/startup_probe.h"
#include "app/translations.h"
#include "app/visual_style.h"
#include "lock/lock_store.h"
#include "lock/password_check.h"
#include "net/http_client.h"
#include "office/soffice.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform_ui/busy_wait.h"
#include "resources/init_resources.h"
#include "settings/set_ini.h"
#include "transcript/render.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

namespace {

QStringList raw_arguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// --render: no window, no question; the result goes to the exit status.
int render(const CommandLine &command_line, int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    init_resources();
    if (!command_line.error.isEmpty()) {
        std::fprintf(stderr, "scrivel: %s\n", qPrintable(command_line.error));
        return 1;
    }
    const transcript::RenderResult result =
        transcript::render_template(command_line.render_template, command_line.render_output);
    if (result.exit_status != 0)
        std::fprintf(stderr, "scrivel: %s\n", qPrintable(result.error));
    return result.exit_status;
}

// Temporary files of writes that a crash or kill cut short.
void remove_stale_temporaries()
{
    safe_file::remove_stale_temporaries(paths::bl_dir());
    safe_file::remove_stale_temporaries(paths::cache_dir());
    office::remove_stale_profiles();
}

// The look of Set.ini goes on before the window's ~700 widgets are made: put
// on afterwards, it polishes every one of them a second time. A locked
// program shows its password window first, in the plain look, and the look
// follows in the start-up sequence as before.
void apply_look_before_window()
{
    if (lock::is_locked(lock::LockStore().value(lock::flag_name)))
        return;
    visual_style::apply(settings::read_value(QStringLiteral("fengge"), QStringLiteral("fengge")));
}

} // namespace

int main(int argc, char *argv[])
{
    const CommandLine command_line = parse_command_line(raw_arguments(argc, argv));
    if (!command_line.home.isEmpty())
        paths::set_program_dir(command_line.home);
    if (command_line.render())
        return render(command_line, argc, argv);

    QApplication app(argc, argv);
    waits::install_busy_cursor();
    remove_stale_temporaries();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    init_resources();
    install_chinese_translations();
    apply_look_before_window();

    // The program's one HttpClient: made before the window, gone at exit.
    net::HttpClient http_client;

    MainWindow window; // hidden until the start-up sequence shows it
    window.set_http_client(&http_client);
    // Closing the password window without the password ends the program.
    if (!window.run_startup_sequence())
        return 0;
    recover_unsaved_recordings_at_start();
    recover_cut_captures_at_start();
    if (install_startup_probe(&window))
        window.update();
    return app.exec();
}
