// The recording panel's handlers in a process of their own, driven line by
// line on standard input, so that a test (or scripts/fault-test.sh) can take
// the sound server away underneath it and see what the officer would see.
//
//   recording_fault_child PROGRAM_DIR
// Commands: record | pause | resume | frames | save PATH | answer yes|no | discard | recover | quit
// Output lines: "status <ms> <text>", "elapsed <ms> <text>",
// "message <ms> <title> <text>" (line breaks as \n), "frames <n>",
// "recovered|damaged|failure <path or reason>" (what the start-up rescue
// did), "done <command>", where <ms> is the monotonic clock in milliseconds.
#include "capture/audio/recording_handlers.h"
#include "capture/audio/recording_panel.h"
#include "capture/audio/recovery_file.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

qint64 now_ms()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void say(const QString &kind, const QString &text)
{
    QString line = text;
    line.replace(u'\n', QStringLiteral("\\n"));
    std::printf("%s %lld %s\n", qPrintable(kind), static_cast<long long>(now_ms()), line.toUtf8().constData());
    std::fflush(stdout);
}

class PrintingPanel : public capture::RecordingPanel
{
public:
    void set_panel_visible(bool) override {}
    void set_button_enabled(capture::RecordingButton, bool) override {}
    void set_button_visible(capture::RecordingButton, bool) override {}
    void set_elapsed_text(const QString &text) override { say(QStringLiteral("elapsed"), text); }
    int slider_position() const override { return slider_; }
    void set_slider_position(int position) override { slider_ = position; }
    void set_status_text(const QString &text) override { say(QStringLiteral("status"), text); }
    void set_recording_path(const QString &) override {}

private:
    int slider_ = 1;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scrivel")); // the program's cache folder
    if (argc < 2) {
        std::fprintf(stderr, "usage: recording_fault_child PROGRAM_DIR\n");
        return 2;
    }
    paths::set_program_dir(QString::fromLocal8Bit(argv[1]));
    dialogs::set_scripted(true);
    PrintingPanel panel;
    capture::RecordingHandlers handlers(panel);

    qsizetype told = 0;
    const auto tell_messages = [&] {
        const QList<dialogs::Shown> shown = dialogs::shown();
        for (; told < shown.size(); ++told)
            say(QStringLiteral("message"), shown[told].title + u' ' + shown[told].text);
    };
    QTimer messages;
    QObject::connect(&messages, &QTimer::timeout, &app, tell_messages);
    messages.start(20);

    const auto run = [&](const QString &command) {
        const QString word = command.section(u' ', 0, 0);
        const QString rest = command.section(u' ', 1);
        if (word == QLatin1String("record")) {
            handlers.record();
        } else if (word == QLatin1String("pause")) {
            handlers.pause();
        } else if (word == QLatin1String("resume")) {
            handlers.resume();
        } else if (word == QLatin1String("frames")) {
            std::printf("frames %lld\n", static_cast<long long>(handlers.recorder().captured_frames()));
        } else if (word == QLatin1String("save")) {
            dialogs::queue_path(rest);
            handlers.stop_and_save();
        } else if (word == QLatin1String("answer")) {
            dialogs::queue_answer(rest == QLatin1String("yes"));
        } else if (word == QLatin1String("discard")) {
            std::printf("discarded %d\n", handlers.may_discard_recording() ? 1 : 0);
        } else if (word == QLatin1String("recover")) {
            const capture::RecoveryResult r = capture::recover_unsaved_recordings();
            for (const QString &path : r.recovered)
                std::printf("recovered %s\n", path.toUtf8().constData());
            for (const QString &path : r.damaged)
                std::printf("damaged %s\n", path.toUtf8().constData());
            for (const QString &reason : r.failures)
                std::printf("failure %s\n", reason.toUtf8().constData());
        } else if (word == QLatin1String("quit")) {
            QCoreApplication::exit(0);
        }
        tell_messages();
        std::printf("done %s\n", qPrintable(word));
        std::fflush(stdout);
    };
    // Read straight from the descriptor: several commands may come at once.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char bytes[4096];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        pending.append(bytes, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString command = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            run(command);
        }
    });
    return app.exec();
}
