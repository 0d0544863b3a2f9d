// What the office link hands to LibreOffice and the printer, through the
// scripted launcher: no program runs.
#include "office/printing.h"
#include "office/word_processor_link.h"
#include "platform/launcher.h"
#include "tests/support/scoped_environment.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace office;

class TestOfficeCommands : public QObject
{
    Q_OBJECT

private slots:
    void printing_hands_the_pdf_to_lp_on_a4()
    {
        // Skipped where lp is not installed, since the recorded command is built around the lp
        // path found on the system.
        if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
            QSKIP("no lp (cups-client)");
        // While this lives, launcher calls are recorded rather than run, and the first print, with
        // nothing queued, must report success.
        const launcher::ScopedScripted scripted;
        QVERIFY(print_pdf(QStringLiteral("/tmp/页.pdf"), QStringLiteral("笔录.doc")).ok());

        // The queued result makes the next call look as if lp ran and exited with 1. The failure
        // reason must then carry lp's own output.
        launcher::RunResult refused;
        refused.started = true;
        refused.exit_code = 1;
        refused.output = "lp: Error - No default destination.";
        refused.reason = QStringLiteral("lp exited with 1");
        launcher::queue_result(refused);
        const Status second = print_pdf(QStringLiteral("/tmp/页.pdf"), QStringLiteral("笔录.doc"));
        QVERIFY(!second.ok());
        QVERIFY2(second.reason().contains(QStringLiteral("No default destination")), qPrintable(second.reason()));

        // Both prints are recorded, the failed one included.
        const QList<launcher::Call> calls = launcher::calls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].kind, launcher::Call::Kind::Run);
        QVERIFY(calls[0].command.program.endsWith(QStringLiteral("/lp")));
        // -t gives the job the document's name as title and media=A4 sets the paper. -- ends the
        // options, so a path beginning with - cannot be read as one.
        QCOMPARE(calls[0].command.arguments,
                 (QStringList{QStringLiteral("-t"), QStringLiteral("笔录.doc"), QStringLiteral("-o"),
                              QStringLiteral("media=A4"), QStringLiteral("--"), QStringLiteral("/tmp/页.pdf")}));
        QVERIFY(calls[0].timeout_ms > 0);
    }

    // soffice runs headless on the program's own profile and fonts; when it
    // writes nothing the save fails with that reason and the target is left
    // alone.
    void saving_converts_headless_on_the_private_profile()
    {
        // Nothing is converted under the scripted launcher, so no doc file appears and the save
        // must fail with that reason.
        const test_support::ScopedEnvironment soffice("SCRIVEL_SOFFICE", "/bin/true");
        const launcher::ScopedScripted scripted;
        QTemporaryDir dir;
        const QString blank = dir.filePath(QStringLiteral("Doc.doc"));
        QVERIFY(WordProcessorLink::write_blank_document(blank));
        WordProcessorLink link;
        link.open_document(blank);
        link.type_text(QStringLiteral("问：\r\n"));
        const QString target = dir.filePath(QStringLiteral("笔录.doc"));
        QVERIFY(!link.save_document_as(target));
        QVERIFY2(link.failure_reason().contains(QStringLiteral("wrote no doc file")),
                 qPrintable(link.failure_reason()));
        // The failed save must not create the target.
        QVERIFY(!QFile::exists(target));

        const QList<launcher::Call> calls = launcher::calls();
        QCOMPARE(calls.size(), 1);
        const launcher::Command &c = calls[0].command;
        QCOMPARE(c.program, QStringLiteral("/bin/true"));
        for (const char *flag : {"--headless", "--invisible", "--norestore", "--nolockcheck"})
            QVERIFY2(c.arguments.contains(QLatin1StringView(flag)), flag);
        const qsizetype convert = c.arguments.indexOf(QStringLiteral("--convert-to"));
        QVERIFY(convert >= 0);
        QCOMPARE(c.arguments.value(convert + 1), QStringLiteral("doc:MS Word 97"));
        // The document goes to soffice as a flat ODT written to a file named document.fodt, passed
        // as the last argument.
        QVERIFY(c.arguments.last().endsWith(QStringLiteral("/document.fodt")));
        QVERIFY(!c.arguments.filter(QStringLiteral("-env:UserInstallation=file://")).isEmpty());
        QVERIFY(c.arguments.filter(QStringLiteral("-env:UserInstallation="))
                    .constFirst()
                    .contains(QStringLiteral("/lo-profile-"))); // a fresh profile for every run
        // The command must ask for its session to end on exit and carry a FONTCONFIG_FILE setting
        // in its environment.
        QVERIFY(c.end_session_on_exit);
        QVERIFY(!c.extra_environment.filter(QStringLiteral("FONTCONFIG_FILE=")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOfficeCommands)
#include "test_office_commands.moc"
