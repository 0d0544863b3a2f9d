// What the shell integration costs the user: the desktop entry written at
// every start-up (with its trust marks) and the hand-off of a menu's address
// to the browser. Prints the median and the slowest of each in milliseconds.
#include "shell/launch.h"
#include "shell/shortcut.h"
#include "shell/web_links.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void measure(const char *what, int rounds, const std::function<void()> &step)
{
    QList<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %6.2f ms   max %6.2f ms   (%d rounds)\n", what, ms[ms.size() / 2], ms.last(), rounds);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    // A desktop of its own and a stand-in browser opener on PATH.
    qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/config")).toUtf8());
    QDir().mkpath(root.path() + QStringLiteral("/config"));
    QDir().mkpath(root.path() + QStringLiteral("/Desktop"));
    QFile dirs(root.path() + QStringLiteral("/config/user-dirs.dirs"));
    if (!dirs.open(QIODevice::WriteOnly))
        return 1;
    dirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(root.path()) + "/Desktop\"\n");
    dirs.close();
    QDir().mkpath(root.path() + QStringLiteral("/bin"));
    QFile opener(root.path() + QStringLiteral("/bin/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly))
        return 1;
    opener.write("#!/bin/sh\nexit 0\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("PATH", (root.path() + QStringLiteral("/bin:") + qEnvironmentVariable("PATH")).toUtf8());

    measure("desktop entry at start-up", 50, [] {
        shell::create_desktop_shortcut(QStringLiteral("/opt/scrivel/scrivel"), QStringLiteral("/home/u/Scrivel"));
    });
    measure("province address to the opener", 50, [] { shell::open_province_site(13); });
    // The same entry where gio is not installed: no trust marks.
    qputenv("PATH", (root.path() + QStringLiteral("/bin")).toUtf8());
    measure("desktop entry, without gio", 50, [] {
        shell::create_desktop_shortcut(QStringLiteral("/opt/scrivel/scrivel"), QStringLiteral("/home/u/Scrivel"));
    });
    return 0;
}
