#include "app/command_line.h"
#include "app/main_window.h"
#include "app/startup_probe.h"
#include "app/translations.h"
#include "app/visual_style.h"
#include "app/warm_office_start.h"
#include "lock/lock_store.h"
#include "lock/password_check.h"
#include "office/soffice.h"
#include "office/warm_office.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform_ui/busy_wait.h"
#include "resources/init_resources.h"
#include "settings/set_ini.h"
#include "transcript/render.h"

#include <QApplication>
#include <QDir>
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
    if (!command_line.render_batch()) {
        // A warm LibreOffice as the window's, started by the conversion (a
        // cold one when it cannot do it); for one template it costs what a
        // cold run does. A batch keeps its own (render_templates()).
        const office::WarmOffice warm;
        const transcript::RenderResult result =
            transcript::render_template(command_line.render_templates.first(), command_line.render_output);
        if (result.exit_status != 0)
            std::fprintf(stderr, "scrivel: %s\n", qPrintable(result.error));
        return result.exit_status;
    }
    QDir().mkpath(command_line.render_output_dir);
    return transcript::render_templates(command_line.render_templates, command_line.render_output_dir,
                                        command_line.render_format, [](const QString &line) {
                                            std::fprintf(stderr, "%s\n", qPrintable(line));
                                            std::fflush(stderr);
                                        });
}

// Temporary files of writes that a crash or kill cut short.
void remove_stale_temporaries()
{
    safe_file::remove_stale_temporaries(paths::bl_dir());
    safe_file::remove_stale_temporaries(paths::cache_dir());
    office::remove_stale_profiles();
}

// An installed program's folder in the user's home, made at its first start.
// A failure is said on standard error; the program still starts (Set.ini
// missing reads as empty, saves into BL/ report their own failures).
void prepare_program_dir()
{
    if (paths::data_dir().isEmpty() || paths::program_dir() != paths::default_program_dir())
        return;
    const Status prepared = paths::prepare_program_dir(paths::program_dir(), paths::data_dir());
    if (!prepared)
        std::fprintf(stderr, "scrivel: the program folder %s is not complete: %s\n", qPrintable(paths::program_dir()),
                     qPrintable(prepared.reason()));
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
    // Everything that only prints comes before any application object: no display needed.
    const CommandLine command_line = parse_command_line(raw_arguments(argc, argv));
    if (!command_line.error.isEmpty()) {
        std::fprintf(stderr, "scrivel: %s\n%s\n", qPrintable(command_line.error), qPrintable(usage_line()));
        return 2;
    }
    if (command_line.help) {
        std::fputs(help_text().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (command_line.version) {
        std::printf("scrivel %s\n", SCRIVEL_VERSION);
        return 0;
    }
    if (!command_line.home.isEmpty())
        paths::set_program_dir(command_line.home);
    if (command_line.render())
        return render(command_line, argc, argv);

    QApplication app(argc, argv);
    // The id of the menu entry and the metainfo: the desktop matches the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.scrivel.Scrivel"));
    prepare_program_dir();
    waits::install_busy_cursor();
    remove_stale_temporaries();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    init_resources();
    install_chinese_translations();
    apply_look_before_window();

    MainWindow window; // hidden until the start-up sequence shows it
    // The warm LibreOffice ends with this object, before the window goes.
    const std::unique_ptr<office::WarmOffice> warm_office = warm_office_after_first_paint(&window);
    // Closing the password window without the password ends the program.
    if (!window.run_startup_sequence())
        return 0;
    recover_unsaved_recordings_at_start();
    recover_cut_captures_at_start();
    if (install_startup_probe(&window))
        window.update();
    return app.exec();
}
