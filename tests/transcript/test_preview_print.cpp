// The preview opens a real LibreOffice window with the file (under a virtual
// display), a headless-only LibreOffice is refused with a message, and a
// paused or rejecting default printer is said, not reported as printed.
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "platform/waits.h"
#include "platform_ui/dialogs.h"
#include "transcript/document_messages.h"
#include "transcript/memory_form.h"
#include "transcript/save_print.h"

#include "tests/support/documents.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>

using namespace transcript;
namespace msg = transcript::document_messages;

namespace {

void write_script(const QString &path, const QByteArray &body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Environment variables changed for one test and put back afterwards.
struct ScopedEnv
{
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved;
    void set(const char *name, const QByteArray &value)
    {
        saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        for (auto it = saved.crbegin(); it != saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }
};

} // namespace

class TestPreviewPrint : public QObject
{
    Q_OBJECT

    std::unique_ptr<test_support::ScopedProgramDir> home;

private slots:
    void initTestCase()
    {
        home = std::make_unique<test_support::ScopedProgramDir>();
        dialogs::set_scripted(true);
        waits::set_scale(0);
    }

    void cleanupTestCase() { home.reset(); }

    void init() { dialogs::clear_shown(); }

    void headless_only_libreoffice_is_not_started_data()
    {
        QTest::addColumn<bool>("window_plugin");
        QTest::newRow("with a window-system plugin") << true;
        QTest::newRow("headless only") << false;
    }

    // A LibreOffice install folder as Debian lays it out, with a stand-in
    // soffice that leaves a mark when it is started.
    void headless_only_libreoffice_is_not_started()
    {
        QFETCH(bool, window_plugin);
        QTemporaryDir install;
        const QString soffice = install.filePath(QStringLiteral("soffice"));
        const QString mark = install.filePath(QStringLiteral("started"));
        write_script(soffice, QStringLiteral("touch '%1'\n").arg(mark).toUtf8());
        QVERIFY(test_support::write(install.filePath(QStringLiteral("soffice.bin")), "ELF"));
        if (window_plugin)
            QVERIFY(test_support::write(install.filePath(QStringLiteral("libvclplug_gtk3lo.so")), "ELF"));
        const QString file = install.filePath(QStringLiteral("笔录.doc"));
        QVERIFY(office::WordProcessorLink::write_blank_document(file));

        CommandValues values;
        values.word_processor_path = soffice;
        preview_document(values, file);
        if (window_plugin) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
            QVERIFY(dialogs::shown().isEmpty());
        } else {
            QCOMPARE(dialogs::shown().size(), 1);
            QCOMPARE(dialogs::shown().first().text, msg::no_window_system);
        }
    }

    void preview_window_shows_the_file()
    {
        const QString soffice = office::WordProcessorLink::locate();
        QVERIFY2(!soffice.isEmpty(), "LibreOffice is needed");
        QVERIFY2(office::WordProcessorLink::shows_windows(soffice),
                 "the installed LibreOffice has no window system (install libreoffice-gtk3)");

        // A virtual display of our own; LibreOffice with a fresh user profile,
        // so it does not join another LibreOffice on this machine.
        QProcess xvfb;
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY2(xvfb.waitForStarted(10000), "Xvfb is needed (package xvfb)");
        QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 20000);
        const QByteArray display = ':' + xvfb.readLine().trimmed();
        QTemporaryDir user_home;
        ScopedEnv env;
        env.set("DISPLAY", display);
        env.set("HOME", user_home.path().toLocal8Bit());
        env.set("XDG_CONFIG_HOME", user_home.filePath(QStringLiteral(".config")).toLocal8Bit());

        const QString file = home->path() + QStringLiteral("/BL/预览-2026.7.13.doc");
        QVERIFY(QDir().mkpath(home->path() + QStringLiteral("/BL")));
        QVERIFY(office::WordProcessorLink::write_blank_document(file));
        CommandValues values;
        values.word_processor_path = soffice;
        preview_document(values, file);
        QVERIFY(dialogs::shown().isEmpty());

        // The window is titled with the file's name.
        const QString name = QFileInfo(file).fileName();
        QStringList windows;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(windows = test_support::run_program(QStringLiteral("xdotool"),
                                                  {QStringLiteral("search"), QStringLiteral("--name"), name}, 10000)
                            .split(u'\n', Qt::SkipEmptyParts))
                 .isEmpty(),
            120000);
        const QString title =
            test_support::run_program(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), windows.first()})
                .trimmed();
        QVERIFY2(title.startsWith(name), qPrintable(title));

        // End the LibreOffice this test started (the owner of that window),
        // then the display.
        const qint64 pid =
            test_support::run_program(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), windows.first()})
                .trimmed()
                .toLongLong();
        if (pid > 1)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        xvfb.terminate();
        xvfb.waitForFinished(10000);
    }

    void paused_or_rejecting_printer_is_not_success_data()
    {
        QTest::addColumn<QByteArray>("queue");
        QTest::addColumn<QString>("message");
        QTest::newRow("paused") << QByteArray("ScrivelPaused") << msg::printer_paused;
        QTest::newRow("rejecting") << QByteArray("ScrivelRejecting") << msg::print_failed;
    }

    // The test queues of scripts/services/printer.sh, made the default for
    // this process only (LPDEST), so the machine's default stays as it is.
    void paused_or_rejecting_printer_is_not_success()
    {
        QFETCH(QByteArray, queue);
        QFETCH(QString, message);
        QVERIFY2(
            !test_support::run_program(QStringLiteral("lpstat"), {QStringLiteral("-v"), QString::fromLatin1(queue)})
                 .isEmpty(),
            "test printer queues missing: run scripts/test-services.sh");
        QVERIFY(!office::WordProcessorLink::locate().isEmpty());
        ScopedEnv env;
        env.set("LPDEST", queue);

        MemoryForm form;
        form.set_text({Field::WorkUnit}, QStringLiteral("长春市宏达建筑工程有限公司"));
        form.set_text({Field::EndHour}, QStringLiteral("10"));
        form.set_text({Field::EndMinute}, QStringLiteral("45"));
        form.set_text({Field::Question, 1}, QStringLiteral("问：你叫什么名字？"));
        CommandValues values;
        office::WordProcessorLink link;
        dialogs::queue_answer(true); // print the current transcript
        print_command(form, values, link);

        QVERIFY(values.status_text.isEmpty()); // not "打 印 成 功！"
        QCOMPARE(dialogs::shown().size(), 2);
        QCOMPARE(dialogs::shown().last().text, message);
        // Nothing waits on the queue to come out later.
        QCOMPARE(
            test_support::run_program(QStringLiteral("lpstat"), {QStringLiteral("-o"), QString::fromLatin1(queue)}),
            QString());
    }
};

QTEST_GUILESS_MAIN(TestPreviewPrint)
#include "test_preview_print.moc"
