// The warm LibreOffice (the scrivel-office helper): a save survives its death
// and the next save is warm again; it never outlives its owner or the
// program, however they end.
#include "office/soffice.h"
#include "office/warm_office.h"
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "platform/waits.h"
#include "platform_ui/dialogs.h"
#include "transcript/command_values.h"
#include "transcript/memory_form.h"
#include "transcript/save_print.h"
#include "transcript/template_file.h"

#include "tests/support/scoped_environment.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

using namespace office;
using namespace transcript;

namespace {

const QByteArray ole_magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// The processes whose command line names text (pgrep -f), but not pgrep.
QStringList processes_naming(const QString &text)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-a"), QStringLiteral("-f"), text});
    pgrep.waitForFinished(10000);
    return QString::fromLocal8Bit(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestWarmOffice : public QObject
{
    Q_OBJECT

    // A cache folder of this test alone: the helpers' profiles lie there, so
    // its path finds every LibreOffice this test started.
    QTemporaryDir cache_;
    test_support::ScopedProgramDir home_;
    dialogs::ScopedScripted scripted_;
    waits::ScopedScale no_waits_{0};
    QString helper_;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
        helper_ = qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/app/scrivel-office");
        QVERIFY2(QFileInfo(helper_).isExecutable(), qPrintable(helper_));
        if (WordProcessorLink::locate().isEmpty())
            QSKIP("LibreOffice is not installed");
        QVERIFY(QFile::copy(qEnvironmentVariable("SCRIVEL_SOURCE_DIR") + QStringLiteral("/resources/Set.ini"),
                            home_.filePath(QStringLiteral("Set.ini"))));
    }

    void cleanupTestCase() { QCOMPARE(processes_naming(cache_.path()), QStringList()); }

    void a_save_outlives_the_helper_killed_in_its_middle_and_the_next_is_warm()
    {
        MemoryForm form;
        QVERIFY(
            load_template(form, qEnvironmentVariable("SCRIVEL_TEST_DATA") + QStringLiteral("/full_transcript.ini")));
        const QString doc = transcript_files(form).document;
        CommandValues values;
        WarmOffice warm(helper_);
        QVERIFY(warm.start());
        QVERIFY(warm.wait_ready(120000));
        const pid_t first = warm.pid();
        QVERIFY(first > 0);

        // Killed as soon as the save has handed it the document.
        std::atomic<bool> killed{false};
        std::thread killer([&] {
            QDeadlineTimer deadline(120000);
            while (!warm.converting() && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            killed = ::kill(first, SIGKILL) == 0;
        });
        {
            WordProcessorLink link;
            dialogs::queue_answer(false); // no preview
            save_transcript(form, values, link);
        }
        killer.join();
        QVERIFY(killed);
        QCOMPARE(warm.conversions(), 0);
        QCOMPARE(test_files::read(doc).left(8), ole_magic); // saved cold
        QCOMPARE(dialogs::shown().size(), 1);               // the preview question, no failure
        QVERIFY(::kill(first, 0) != 0);                     // gone, and waited for

        // The next save starts a new helper and converts through it.
        QVERIFY(QFile::remove(doc));
        {
            WordProcessorLink link;
            dialogs::queue_answer(false);
            save_transcript(form, values, link);
        }
        QCOMPARE(warm.conversions(), 1);
        QVERIFY(warm.pid() > 0 && warm.pid() != first);
        QCOMPARE(test_files::read(doc).left(8), ole_magic);
        QCOMPARE(dialogs::shown().size(), 2);
    }

    // Ended while LibreOffice loads, idle, or right after a conversion: none
    // is left running, and no profile stays behind.
    void twenty_owners_leave_no_libreoffice_running()
    {
        const QString blank = home_.filePath(QStringLiteral("blank.doc"));
        QVERIFY(WordProcessorLink::write_blank_document(blank));
        for (int i = 0; i < 20; ++i) {
            WarmOffice warm(helper_);
            QVERIFY(warm.start());
            QVERIFY(!warm.profile_dir().isEmpty());
            QVERIFY(!processes_naming(warm.profile_dir()).isEmpty());
            if (i % 5 == 0) {
                const QString out = home_.filePath(QStringLiteral("out%1.pdf").arg(i));
                QVERIFY(warm.convert(blank, out, QStringLiteral("pdf"), 120000));
                QVERIFY(test_files::read(out).startsWith("%PDF"));
            } else if (i % 5 == 1) {
                QVERIFY(warm.wait_ready(120000));
            } else {
                QTest::qWait(50 * (i % 5)); // LibreOffice still loading
            }
        }
        QCOMPARE(processes_naming(cache_.path()), QStringList());
        QCOMPARE(QDir(cache_.path()).entryList({QStringLiteral("lo-warm-*")}, QDir::Dirs, QDir::Name), QStringList());
    }

    // The profile a killed program's helper left is swept at the next start;
    // that of a running helper stays.
    void a_new_start_sweeps_only_profiles_of_helpers_that_are_gone()
    {
        WarmOffice warm(helper_);
        QVERIFY(warm.start());
        const QString left = paths::cache_dir() + QStringLiteral("/lo-warm-ABCDEF");
        QVERIFY(QDir().mkpath(left + QStringLiteral("/user")));
        remove_stale_profiles();
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(warm.profile_dir()));
        QVERIFY(warm.wait_ready(120000));
    }

    // A helper that cannot load LibreOffice is tried twice, then conversions
    // stay cold without trying again; every one of them is written.
    void a_helper_that_cannot_load_is_given_up_after_two_tries()
    {
        QTemporaryDir dir;
        const QString starts = dir.filePath(QStringLiteral("starts"));
        const QString broken = dir.filePath(QStringLiteral("scrivel-office"));
        QFile script(broken);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho x >> '%1'\necho 'fail LibreOfficeKit did not start'\nexit 3\n")
                         .arg(starts)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString blank = dir.filePath(QStringLiteral("blank.doc"));
        QVERIFY(WordProcessorLink::write_blank_document(blank));

        WarmOffice warm(broken);
        for (int i = 0; i < 3; ++i) {
            WordProcessorLink link;
            link.open_document(blank);
            link.type_text(QStringLiteral("问：\r\n"));
            const QString out = dir.filePath(QStringLiteral("out%1.doc").arg(i));
            QVERIFY2(link.save_document_as(out), qPrintable(link.failure_reason()));
            QCOMPARE(test_files::read(out).left(8), ole_magic);
        }
        QCOMPARE(test_files::read(starts), QByteArray("x\nx\n"));
        QVERIFY(!warm.start());
        QCOMPARE(warm.conversions(), 0);
    }

    // The window starts its warm LibreOffice once it has painted; it goes
    // with the program.
    void the_window_keeps_a_warm_office_that_ends_with_it()
    {
        QTemporaryDir cache;
        QProcess scrivel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        scrivel.setProcessEnvironment(env);
        scrivel.start(qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/app/scrivel"),
                      {QStringLiteral("--home"), home_.path()});
        QVERIFY(scrivel.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!processes_naming(cache.path()).filter(QStringLiteral("scrivel-office")).isEmpty(),
                                 30000);
        scrivel.terminate();
        QVERIFY(scrivel.waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(processes_naming(cache.path()), QStringList(), 10000);
    }

    // The program killed in the middle of a batch: its helper goes with it.
    void the_helper_dies_with_a_killed_program()
    {
        QTemporaryDir cache;
        QTemporaryDir out;
        QProcess scrivel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        scrivel.setProcessEnvironment(env);
        const QString fixture = qEnvironmentVariable("SCRIVEL_TEST_DATA") + QStringLiteral("/full_transcript.ini");
        QStringList arguments{QStringLiteral("--home"), home_.path(), QStringLiteral("--render")};
        for (int i = 0; i < 50; ++i)
            arguments << fixture;
        arguments << QStringLiteral("--output-dir") << out.path();
        scrivel.start(qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/app/scrivel"), arguments);
        QVERIFY(scrivel.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!processes_naming(cache.path()).filter(QStringLiteral("scrivel-office")).isEmpty(),
                                 30000);
        ::kill(static_cast<pid_t>(scrivel.processId()), SIGKILL);
        QVERIFY(scrivel.waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(processes_naming(cache.path()), QStringList(), 10000);
    }
};

QTEST_GUILESS_MAIN(TestWarmOffice)
#include "test_warm_office.moc"
