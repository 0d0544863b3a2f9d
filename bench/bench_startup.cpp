// Start-up figures: loading and pouring a full phrase catalogue; and, for
// scrivel and the floor window (bench/floor_window.cpp) run in turn, the time
// from process start to the first paint, the CPU used until then and the
// resident memory then, each also as the ratio of a pair.
//
//   bench_startup [runs]
//
// Uses the display in DISPLAY, or the offscreen platform when there is none.

#include "app/main_window.h"
#include "app/startup_probe.h"
#include "bench/figures.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "resources/init_resources.h"
#include "settings/phrase_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Every phrase key of the catalogue filled: 2 defaults, 25 + 25 places,
// 3 x 10 names, 24 x 10 questions, 24 x 8 answers = 514 keys.
QByteArray full_set_ini()
{
    // The whole Set.ini is built as text with CRLF line ends and is only turned into bytes at the
    // end, by the GBK encoding.
    QString t;
    const auto line = [&t](const QString &s) { t += s + QStringLiteral("\r\n"); };
    line(QStringLiteral("[biaoti]"));
    line(QStringLiteral("biaoti1=劳动保障监察大队"));
    line(QStringLiteral("[fengge]"));
    line(QStringLiteral("fengge=1"));
    line(QStringLiteral("[pop]"));
    line(QStringLiteral("tanchu=0"));
    line(QStringLiteral("[biludidian]"));
    line(QStringLiteral("didian1=劳动保障监察大队询问室"));
    line(QStringLiteral("didian2=本市"));
    // Writes a section header and then count keys numbered from 1, each value being the given text
    // with its own number appended; for example stem "name", k = 3 gives name3 = the text followed
    // by 3.
    const auto section = [&](const QString &name, const QString &stem, int count, const QString &text) {
        line(u'[' + name + u']');
        for (int k = 1; k <= count; ++k)
            line(QStringLiteral("%1%2=%3%4").arg(stem).arg(k).arg(text).arg(k));
    };
    section(QStringLiteral("Set1"), QStringLiteral("didian"), 25, QStringLiteral("第几询问室"));
    section(QStringLiteral("Set2"), QStringLiteral("huji"), 25, QStringLiteral("某省某市某区"));
    // Three sections name1 to name3 of ten keys each give the 30 name keys of the count above.
    for (int n = 1; n <= 3; ++n)
        section(QStringLiteral("name%1").arg(n), QStringLiteral("name"), 10, QStringLiteral("办案人员"));
    // Each of the 24 rounds adds one question section of 10 keys and one answer section of 8, so
    // 240 question keys and 192 answer keys in all.
    for (int n = 1; n <= 24; ++n) {
        section(QStringLiteral("wenti%1").arg(n), QStringLiteral("wenti"), 10,
                QStringLiteral("问：请你把当时的具体经过详细讲一下，第"));
        section(QStringLiteral("daan%1").arg(n), QStringLiteral("daan"), 8,
                QStringLiteral("答：当时的情况是这样的，我记得很清楚，第"));
    }
    return gbk::encode(t);
}

using bench::figures;
using bench::print;

// The nanosecond reading keeps fractions of a millisecond, which whole-millisecond elapsed() would
// round away for the short catalogue steps.
double elapsed_ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// What the first-paint probe of one run reported.
struct Probe
{
    // The two times are in milliseconds and the two memory figures in kB, as the callers divide
    // them by 1024 to print MB.
    double startup_ms = 0;
    double cpu_ms = 0;
    double rss_kb = 0;
    double pss_kb = 0;
};

// Starts a program with the start-up probe on and reads its line.
bool probe(const QString &program, const QStringList &args, Probe &figures)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SCRIVEL_STARTUP_PROBE"), QStringLiteral("1"));
    // A config folder of its own, whose desktop folder takes the program's
    // desktop entry: the user's desktop and lock are not touched.
    static QTemporaryDir config;
    // The folder and its user-dirs file are made once, on the first call, and shared by every
    // later probe; if writing fails, prepared stays false and the child keeps the inherited config
    // folder.
    static const bool prepared = [] {
        QDir().mkpath(config.filePath(QStringLiteral("Desktop")));
        QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
        return dirs.open(QIODevice::WriteOnly)
            && dirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(config.filePath(QStringLiteral("Desktop"))) + "\"\n")
            > 0;
    }();
    if (prepared)
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A program still running after 30 s counts as a run without figures.
    if (!p.waitForFinished(30000))
        return false;
    const QByteArray out = p.readAllStandardOutput();
    // The probe line may follow other output, so it is searched for anywhere in stdout and cut at
    // its own newline.
    const qsizetype at = out.indexOf("startup_ms ");
    if (at < 0)
        return false;
    const QList<QByteArray> words = out.mid(at).split('\n').first().split(' ');
    // Labels and values alternate, with the values at positions 1, 3, 5 and 7, so fewer than 8
    // words means a cut-off line.
    if (words.size() < 8)
        return false;
    // The values fill startup_ms, cpu_ms, rss_kb and pss_kb in that order.
    figures = {words[1].toDouble(), words[3].toDouble(), words[5].toDouble(), words[7].toDouble()};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // An explicitly chosen platform is left alone; only with neither variable set does it fall
    // back to offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    init_resources();
    // A count that does not parse gives 0 from toInt and is raised to 1 run.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;

    QTemporaryDir home;
    {
        // The full catalogue is written into the temporary home, which the scrivel runs below are
        // also given through --home.
        QFile f(home.filePath(QStringLiteral("Set.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(full_set_ini());
    }
    paths::set_program_dir(home.path());
    std::printf("platform %s, %d runs, Set.ini %lld bytes\n", qPrintable(QApplication::platformName()), runs,
                QFile(home.filePath(QStringLiteral("Set.ini"))).size());

    QList<double> load, pour, window;
    int phrases = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const settings::PhraseCatalogue c = settings::load_phrase_catalogue();
        load << elapsed_ms(t);
        // The 2 are added as a constant for the two defaults, so the printed count reaches 514
        // only when every listed key came back with a value.
        phrases =
            2 + c.places.size() + c.households.size() + c.inquirers.size() + c.participants.size() + c.recorders.size();
        for (int n = 0; n < settings::slot_count; ++n)
            phrases += c.questions[n].size() + c.answers[n].size();

        // The window's construction and the pouring are timed apart, and the window is never
        // shown, so no paint is included in either.
        t.restart();
        MainWindow w;
        window << elapsed_ms(t);
        t.restart();
        w.pour_catalogue(c);
        pour << elapsed_ms(t);
    }
    std::printf("catalogue keys read with a value: %d\n", phrases);
    print("load_phrase_catalogue (514 keys)", figures(load));
    print("create MainWindow (hidden)", figures(window));
    print("pour_catalogue into the window", figures(pour));

    // Pairs run in turn, so that both see the same load of the machine.
    const QString scrivel = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/scrivel");
    const QString floor = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_floor_window");
    QList<double> main_paint, main_cpu, main_rss, main_pss, floor_paint, floor_cpu, floor_rss, floor_pss, paint_ratio,
        cpu_ratio, rss_ratio, pss_ratio;
    // Scrivel and the floor window run back to back in each round; if either gives no line, the
    // round is dropped whole, so every list keeps one entry per kept pair.
    for (int i = 0; i < runs; ++i) {
        Probe m, f;
        if (!probe(scrivel, {QStringLiteral("--home"), home.path()}, m) || !probe(floor, {}, f)) {
            std::printf("run %d: no first-paint line (looked for %s and %s)\n", i + 1, qPrintable(scrivel),
                        qPrintable(floor));
            continue;
        }
        main_paint << m.startup_ms;
        main_cpu << m.cpu_ms;
        // kB over 1024 gives MB, for example 51200 kB gives 50 MB.
        main_rss << m.rss_kb / 1024;
        floor_paint << f.startup_ms;
        floor_cpu << f.cpu_ms;
        floor_rss << f.rss_kb / 1024;
        // Ratios are taken within the pair, so both sides of each ratio saw the same moment's
        // load; the memory ratios use kB directly as the units cancel.
        paint_ratio << m.startup_ms / f.startup_ms;
        cpu_ratio << m.cpu_ms / f.cpu_ms;
        rss_ratio << m.rss_kb / f.rss_kb;
        main_pss << m.pss_kb / 1024;
        floor_pss << f.pss_kb / 1024;
        pss_ratio << m.pss_kb / f.pss_kb;
    }
    print("scrivel: process start -> first paint", figures(main_paint));
    print("floor window: process start -> first paint", figures(floor_paint));
    print("scrivel: CPU to first paint", figures(main_cpu));
    print("floor window: CPU to first paint", figures(floor_cpu));
    print("scrivel: resident memory at first paint", figures(main_rss), "MB");
    print("floor window: resident memory at first paint", figures(floor_rss), "MB");
    print("scrivel: Pss at first paint", figures(main_pss), "MB");
    print("floor window: Pss at first paint", figures(floor_pss), "MB");
    print("first paint, scrivel / floor (goal <= 1.5)", figures(paint_ratio), "x");
    print("CPU to first paint, scrivel / floor (goal <= 2)", figures(cpu_ratio), "x");
    print("resident memory, scrivel / floor (goal <= 1.5)", figures(rss_ratio), "x");
    print("Pss at first paint, scrivel / floor", figures(pss_ratio), "x");
    return 0;
}
