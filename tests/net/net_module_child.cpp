// A window that reaches its network commands as the program does: from
// libscrivel_net.so beside it, opened at the first command (app/net_loaded.cpp,
// with everything the module takes from the program exported). Run by
// test_net_module in a folder of its own.
//   net_module_child HOME COMMAND...   COMMAND: download NAME | update
// Prints one JSON object: the libraries mapped before the first command and
// after the last, the status text, and the message boxes shown.
#include "app/main_window.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"
#include "tests/support/widgets.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include <cstdio>

namespace {

// The files of this process's mappings whose names hold one of the parts.
QJsonArray mapped(const QStringList &parts)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read /proc/self/maps")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString file = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        for (const QString &part : parts) {
            if (line.contains('/') && file.contains(part) && !found.contains(file))
                found << file;
        }
    }
    return QJsonArray::fromStringList(found);
}

void fill(MainWindow &w, const char *box, const QString &text)
{
    w.findChild<QLineEdit *>(QString::fromLatin1(box))->setText(text);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: net_module_child HOME COMMAND...\n");
        return 2;
    }
    paths::set_program_dir(args[1]);
    init_resources();
    dialogs::set_scripted(true);
    const QStringList watched{QStringLiteral("libcurl"), QStringLiteral("libscrivel_net")};

    QJsonObject out;
    MainWindow w;
    fill(w, "ftpAddressEdit", QStringLiteral("127.0.0.1"));
    fill(w, "ftpAccountEdit", QStringLiteral("scrivel"));
    fill(w, "ftpPasswordEdit", QStringLiteral("scrivel"));
    out[QStringLiteral("before")] = mapped(watched);
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (args[i] == u"download" && i + 1 < args.size()) {
            fill(w, "ftpFileNameEdit", args[++i]);
            test_support::trigger(w, "actionFtpDownload");
        } else if (args[i] == u"update") {
            test_support::trigger(w, "actionCheckUpdate");
        } else {
            std::fprintf(stderr, "net_module_child: unknown command %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    out[QStringLiteral("after")] = mapped(watched);
    out[QStringLiteral("status")] = w.values().status_text;
    QJsonArray shown;
    for (const dialogs::Shown &box : dialogs::shown())
        shown.append(QJsonObject{{QStringLiteral("title"), box.title}, {QStringLiteral("text"), box.text}});
    out[QStringLiteral("shown")] = shown;
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
