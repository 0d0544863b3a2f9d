// Network figures on loopback, against the servers of scripts/services/net.sh:
// a 10 MB template upload and download through the program's FTP client next
// to the curl command-line tool doing the same in the same run, and the
// round trip of the update check.
#include "net/ftp_client.h"
#include "net/http_client.h"
#include "net/update_check.h"
#include "platform/event_wait.h"
#include "platform/safe_file.h"
#include "platform_ui/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

constexpr int runs = 11;
const QString host = QStringLiteral("127.0.0.1");
const QString user = QStringLiteral("scrivel");
const QString ftp_url = QStringLiteral("ftp://127.0.0.1/wwwroot/");
const QString http = QStringLiteral("http://127.0.0.1:8080");

double timed_ms(const std::function<bool()> &step)
{
    QElapsedTimer timer;
    timer.start();
    if (!step()) {
        std::fprintf(stderr, "bench_net: a run failed; are the servers up (scripts/services/net.sh)?\n");
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e6;
}

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double median_ms(const std::function<bool()> &step)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times.append(timed_ms(step));
    return median(times);
}

// The program and the tool take turns, so that both meet the same load of a
// shared machine. Medians of each.
std::pair<double, double> side_by_side(const std::function<bool()> &program, const std::function<bool()> &tool)
{
    QList<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.append(timed_ms(program));
        b.append(timed_ms(tool));
    }
    return {median(a), median(b)};
}

bool curl_tool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("curl"),
                             QStringList{QStringLiteral("-sS"), QStringLiteral("-P"), QStringLiteral("-"),
                                         QStringLiteral("-u"), user + u':' + user}
                                 + arguments)
        == 0;
}

// One command as the program runs it: connect and log in, change to
// wwwroot, transfer; on a worker thread while this thread waits.
bool program_ftp(const std::function<Status(net::FtpClient &)> &transfer)
{
    net::FtpClient client;
    Status result = Status::success();
    waits::run_off_ui_thread([&] {
        result = client.connect(host, user, user, 21, false);
        if (result) {
            (void)client.change_directory(QStringLiteral("wwwroot/"));
            result = transfer(client);
        }
    });
    return result.ok();
}

// A download as the program keeps it: through the safe writer, committed.
Status download_to(net::FtpClient &client, const QString &remote, const QString &target)
{
    safe_file::Writer file;
    if (Status opened = file.open(target); !opened)
        return opened;
    if (Status fetched = client.download(remote, file, false); !fetched)
        return fetched;
    return file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.ini"));
    {
        QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(11);
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    const QString target = dir.filePath(QStringLiteral("target.ini"));

    const auto [up_program, up_curl] = side_by_side(
        [&] {
            return program_ftp([&](net::FtpClient &c) { return c.upload(source, QStringLiteral("bench.ini"), false); });
        },
        [&] {
            return curl_tool({QStringLiteral("-T"), source, ftp_url + QStringLiteral("bench_curl.ini")});
        });
    const auto [down_program, down_curl] = side_by_side(
        [&] {
            return program_ftp([&](net::FtpClient &c) { return download_to(c, QStringLiteral("bench.ini"), target); });
        },
        [&] {
            return curl_tool({QStringLiteral("-o"), target, ftp_url + QStringLiteral("bench_curl.ini")});
        });
    // Clean up the server side with the tool itself.
    curl_tool({QStringLiteral("-Q"), QStringLiteral("-DELE wwwroot/bench.ini"), QStringLiteral("-Q"),
               QStringLiteral("-DELE wwwroot/bench_curl.ini"), QStringLiteral("ftp://127.0.0.1/"), QStringLiteral("-o"),
               QStringLiteral("/dev/null")});

    net::HttpClient client;
    const double page =
        median_ms([&] { return !client.get_page_text(http + QStringLiteral("/new/soft.ini")).isEmpty(); });
    qputenv("SCRIVEL_SITE_URL", (http + QStringLiteral("/new/")).toUtf8());
    dialogs::set_scripted(true);
    const double check = median_ms([&] {
        dialogs::clear_shown();
        net::check_update(client);
        return dialogs::shown().size() == 1;
    });
    const double http_10mb =
        median_ms([&] { return client.get_page_text(http + QStringLiteral("/big10m")).size() == 10 * 1024 * 1024; });

    std::printf("FTP 10 MB upload   (connect, login, CWD, STOR): program %7.1f ms, curl tool %7.1f ms, ratio %.2f\n",
                up_program, up_curl, up_program / up_curl);
    std::printf("FTP 10 MB download (connect, login, CWD, RETR): program %7.1f ms, curl tool %7.1f ms, ratio %.2f\n",
                down_program, down_curl, down_program / down_curl);
    std::printf("update check round trip (fetch soft.ini, keep the copy, read the answer): %.2f ms\n", check);
    std::printf("HTTP page fetch of soft.ini alone: %.2f ms; 10 MB body: %.1f ms\n", page, http_10mb);
    std::printf("(median of %d runs each, loopback)\n", runs);
    return 0;
}
