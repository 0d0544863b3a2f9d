// Start-up figures: loading and pouring a full phrase catalogue, and the time
// from process start to the first paint of the main window next to that of an
// empty Qt window of the same size.
//
//   bench_startup [runs]
//
// Uses the display in DISPLAY, or the offscreen platform when there is none.

#include "app/main_window.h"
#include "app/startup_probe.h"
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
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Every phrase key of the catalogue filled: 2 defaults, 25 + 25 places,
// 3 x 10 names, 24 x 10 questions, 24 x 8 answers = 514 keys.
QByteArray full_set_ini()
{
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
    const auto section = [&](const QString &name, const QString &stem, int count, const QString &text) {
        line(u'[' + name + u']');
        for (int k = 1; k <= count; ++k)
            line(QStringLiteral("%1%2=%3%4").arg(stem).arg(k).arg(text).arg(k));
    };
    section(QStringLiteral("Set1"), QStringLiteral("didian"), 25, QStringLiteral("第几询问室"));
    section(QStringLiteral("Set2"), QStringLiteral("huji"), 25, QStringLiteral("某省某市某区"));
    for (int n = 1; n <= 3; ++n)
        section(QStringLiteral("name%1").arg(n), QStringLiteral("name"), 10, QStringLiteral("办案人员"));
    for (int n = 1; n <= 24; ++n) {
        section(QStringLiteral("wenti%1").arg(n), QStringLiteral("wenti"), 10,
                QStringLiteral("问：请你把当时的具体经过详细讲一下，第"));
        section(QStringLiteral("daan%1").arg(n), QStringLiteral("daan"), 8,
                QStringLiteral("答：当时的情况是这样的，我记得很清楚，第"));
    }
    return gbk::encode(t);
}

struct Figures
{
    double min = 0, median = 0, max = 0;
};

Figures figures(QList<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return {};
    return {v.first(), v[v.size() / 2], v.last()};
}

void print(const char *what, const Figures &f)
{
    std::printf("%-52s min %8.2f  median %8.2f  max %8.2f ms\n", what, f.min, f.median, f.max);
}

double elapsed_ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Starts a program with the start-up probe on; returns the probe's figure and
// the wall time the parent saw until the program had exited.
bool probe(const QString &program, const QStringList &args, double &reported, double &wall)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SCRIVEL_STARTUP_PROBE"), QStringLiteral("1"));
    // A config folder of its own, whose desktop folder takes the program's
    // desktop entry: the user's desktop and lock are not touched.
    static QTemporaryDir config;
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
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return false;
    wall = elapsed_ms(t);
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.indexOf("startup_ms ");
    if (at < 0)
        return false;
    reported = out.mid(at + 11).split('\n').first().toDouble();
    return true;
}

int minimal_window(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1025, 642);
    install_startup_probe(&window);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--minimal-window")
        return minimal_window(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    init_resources();
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;

    QTemporaryDir home;
    {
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
        phrases =
            2 + c.places.size() + c.households.size() + c.inquirers.size() + c.participants.size() + c.recorders.size();
        for (int n = 0; n < settings::slot_count; ++n)
            phrases += c.questions[n].size() + c.answers[n].size();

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

    const QString scrivel = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/scrivel");
    QList<double> main_reported, main_wall, plain_reported, plain_wall;
    for (int i = 0; i < runs; ++i) {
        double reported = 0, wall = 0;
        if (probe(scrivel, {QStringLiteral("--home"), home.path()}, reported, wall)) {
            main_reported << reported;
            main_wall << wall;
        }
        if (probe(QCoreApplication::applicationFilePath(), {QStringLiteral("--minimal-window")}, reported, wall)) {
            plain_reported << reported;
            plain_wall << wall;
        }
    }
    if (main_reported.isEmpty())
        std::printf("scrivel did not report its start-up (looked for %s)\n", qPrintable(scrivel));
    print("scrivel: process start -> first paint", figures(main_reported));
    print("scrivel: spawn -> exit (seen by parent)", figures(main_wall));
    print("empty QWidget: process start -> first paint", figures(plain_reported));
    print("empty QWidget: spawn -> exit (seen by parent)", figures(plain_wall));
    return 0;
}
