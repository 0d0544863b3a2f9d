// The menu commands of the main window end to end: open a template, save it
// as .doc through LibreOffice, print it on the default printer.
#include "app/main_window.h"
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "platform/waits.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"
#include "transcript/document_messages.h"
#include "transcript/template_file.h"

#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"
#include "tests/support/widgets.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace transcript;

// The members set up the environment for the life of the test object. They are built in
// declaration order: user folders first, then a program folder, scripted dialogs and a wait scale
// of 0.
class TestWindowSave : public QObject
{
    Q_OBJECT
    test_env::ScopedUserDirs user_dirs_; // the desktop entry of the start-up lands here

    test_support::ScopedProgramDir home;
    dialogs::ScopedScripted scripted;
    waits::ScopedScale no_waits{0};

private slots:
    void initTestCase()
    {
        init_resources();
        // QFile::copy does not overwrite an existing file, so this relies on the new program
        // folder having no Set.ini yet.
        QVERIFY(QFile::copy(qEnvironmentVariable("SCRIVEL_SOURCE_DIR") + QStringLiteral("/resources/Set.ini"),
                            paths::set_ini()));
    }

    void open_save_and_print_from_the_menus()
    {
        // Without a located word processor no document can be saved, so the test is skipped rather
        // than failed.
        if (office::WordProcessorLink::locate().isEmpty())
            QSKIP("LibreOffice is not installed");
        MainWindow w;
        w.run_startup_sequence();

        // The open dialog is scripted, so the queued path is what it returns.
        dialogs::queue_path(QFINDTESTDATA("data/full_transcript.ini"));
        QVERIFY(test_support::trigger(w, "actionOpenTemplate"));
        QCOMPARE(w.text({Field::Name}), QStringLiteral("张三"));

        dialogs::queue_answer(false); // no preview
        QVERIFY(test_support::trigger(w, "actionSaveTranscript"));
        const QString doc = document_path(w);
        QCOMPARE(doc, paths::in_bl(QStringLiteral("2026.7.13-长春市宏达建筑工程有限公司-张三.doc")));
        QVERIFY(QFile::exists(doc));
        QVERIFY(QFile::exists(template_path(w)));
        QCOMPARE(w.values().status_text, document_messages::saved_in());
        // Only the preview question may have been shown, and any further dialog breaks this count.
        QCOMPARE(dialogs::shown().size(), 1);

        // Without the test printer's output path only the printing part is skipped, after the save
        // checks have passed.
        if (!QFile::exists(QStringLiteral("/tmp/scrivel-print-out")))
            QSKIP("no test printer: run scripts/test-services.sh");
        dialogs::queue_answer(true); // print the current transcript
        QVERIFY(test_support::trigger(w, "actionPrintTranscript"));
        QCOMPARE(w.values().status_text, QStringLiteral("打 印 成 功！"));
    }
};

QTEST_MAIN(TestWindowSave)
#include "test_window_save.moc"
