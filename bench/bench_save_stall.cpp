// How long the window goes without handling its events while "保存笔录"
// runs: a timer ticks every 5 ms on the window's thread and the longest gap
// between two ticks is the longest time the window could neither paint nor
// answer the window manager's ping. Saves the full transcript of
// tests/data with the real LibreOffice and the fixed waits at full length.
// For comparison, the same ticks over a plain pause of 3 s: the gaps that the
// machine's load alone makes.
//
//   bench_save_stall [saves]      (5 unless given)
//
// Uses the display in DISPLAY, or the offscreen platform when there is none.

#include "app/main_window.h"
#include "bench/figures.h"
#include "office/word_processor_link.h"
#include "platform/event_wait.h"
#include "platform/paths.h"
#include "platform_ui/busy_wait.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"

#include "tests/support/user_dirs.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

using bench::figures;
using bench::print;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    test_env::ScopedUserDirs user_dirs; // the start-up's desktop entry lands there
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    waits::install_busy_cursor();
    init_resources();
    const int saves = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    if (office::WordProcessorLink::locate().isEmpty()) {
        std::printf("LibreOffice is not installed\n");
        return 1;
    }

    QTemporaryDir home;
    paths::set_program_dir(home.path());
    const QString source = QStringLiteral(SCRIVEL_SOURCE_DIR);
    QFile::copy(source + QStringLiteral("/resources/Set.ini"), paths::set_ini());
    dialogs::set_scripted(true);

    MainWindow window;
    window.run_startup_sequence();
    window.show();
    const auto trigger = [&window](const char *name) {
        if (auto *action = window.findChild<QAction *>(QString::fromLatin1(name)))
            action->trigger();
    };
    dialogs::queue_path(source + QStringLiteral("/tests/data/full_transcript.ini"));
    trigger("actionOpenTemplate");

    QElapsedTimer since_tick;
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(since_tick.nsecsElapsed()) / 1e6);
        since_tick.restart();
    });

    // The same ticks over a pause of the same wait: what the machine itself
    // (other programs, the scheduler) costs the ticks.
    QList<double> idle;
    for (int i = 0; i < saves; ++i) {
        longest = 0;
        ticker.start(5);
        since_tick.start();
        waits::pause(3000);
        longest = std::max(longest, double(since_tick.nsecsElapsed()) / 1e6);
        ticker.stop();
        idle << longest;
    }

    QList<double> stalls, lengths;
    for (int i = 0; i < saves; ++i) {
        if (i > 0)
            dialogs::queue_answer(true); // replace the document of the last save
        dialogs::queue_answer(false);    // no preview
        longest = 0;
        ticker.start(5);
        since_tick.start();
        QElapsedTimer save;
        save.start();
        trigger("actionSaveTranscript");
        lengths << double(save.elapsed());
        longest = std::max(longest, double(since_tick.nsecsElapsed()) / 1e6);
        ticker.stop();
        stalls << longest;
        std::printf("save %d: %.0f ms, longest gap between 5 ms ticks %.1f ms\n", i + 1, lengths.last(), longest);
    }
    std::printf("platform %s, %d saves\n", qPrintable(QApplication::platformName()), saves);
    print("save (fixed waits 4.9 s included)", figures(lengths));
    print("longest stall during a save (goal <= 50)", figures(stalls));
    print("longest gap over a 3 s pause (the machine)", figures(idle));
    return 0;
}
