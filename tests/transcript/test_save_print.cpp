/*
 * Checks the save and print commands against a scripted dialog layer. Each test fills a
 * MemoryForm, runs save_transcript, print_command, print_viewer_text or start_spreadsheet with a
 * WordProcessorLink, then compares the recorded dialogs, the status text and the files left in the
 * program folder. Dialog answers and chosen paths must be queued before the command runs, in the
 * order the command asks for them. The program folder, scripted dialogs and zero wait scale are
 * members, so one folder is shared by every slot of the object. Tests that need LibreOffice skip
 * when it cannot be located, and the print test also needs a prepared CUPS queue.
 */
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "platform/waits.h"
#include "platform_ui/dialogs.h"
#include "transcript/document_messages.h"
#include "transcript/memory_form.h"
#include "transcript/save_print.h"
#include "transcript/template_file.h"

#include "tests/support/documents.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace office;
using namespace transcript;

namespace msg = transcript::document_messages;

// The three members are built with the test object and held for its whole life, so files one slot
// leaves in the program folder are seen by the slots after it.
class TestSavePrint : public QObject
{
    Q_OBJECT

    test_support::ScopedProgramDir home;
    dialogs::ScopedScripted scripted;
    waits::ScopedScale no_waits{0};

    // Gives every header field and all 24 question and answer slots distinct text. failed_checks
    // then overrides only the work unit and end time fields it tests.
    static void fill(MemoryForm &form)
    {
        const QList<QPair<Field, QString>> values = {
            {Field::StartYear, "2026"},
            {Field::StartMonth, "12"},
            {Field::StartDay, "12"},
            {Field::StartHour, "9"},
            {Field::StartMinute, "30"},
            {Field::EndHour, "10"},
            {Field::EndMinute, "45"},
            {Field::Place, "劳动保障监察大队询问室"},
            {Field::Name, "张三"},
            {Field::Sex, "男"},
            {Field::Household, "吉林省长春市"},
            {Field::IdKind, "身份证"},
            {Field::IdNumber, "220102199001011234"},
            {Field::Age, "36"},
            {Field::WorkUnit, "长春市宏达建筑工程有限公司"},
            {Field::Post, "力工"},
            {Field::Education, "初中"},
            {Field::Telephone, "13800000000"},
            {Field::Address, "长春市朝阳区人民大街1号"},
            {Field::Inquirer, "王建国"},
            {Field::OtherParticipant, "无"},
            {Field::Recorder, "李明"},
        };
        for (const auto &[field, text] : values)
            form.set_text({field}, text);
        // Each slot text carries its number; for example, slot 24 gives 问：第24个问题？. The in-order
        // check in the save test and the three-page count in the print test rely on these 24
        // slots.
        for (int slot = 1; slot <= 24; ++slot) {
            form.set_text({Field::Question, slot}, QStringLiteral("问：第%1个问题？").arg(slot));
            form.set_text({Field::Answer, slot}, QStringLiteral("答：第%1个回答。").arg(slot));
        }
    }

    static QString newest_pdf(const QDir &dir)
    {
        // QDir::Time sorts by modification time, newest first, so first() is the latest PDF. An
        // empty folder gives an empty path, which pdf_pages receives while QTRY keeps retrying.
        const QFileInfoList pdfs = dir.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        return pdfs.isEmpty() ? QString() : pdfs.first().absoluteFilePath();
    }

private slots:
    void initTestCase()
    {
        // Set.ini is written as raw bytes with CR LF line ends. Its two [fenye] lines are the
        // signature lines that the save test expects to find after the fourth slot.
        QFile ini(home.filePath(QStringLiteral("Set.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[fenye]\r\nhang1=\xB1\xBB\xD1\xAF\xCE\xCA\xC8\xCB\xC7\xA9\xC3\xFB\xA3\xBA\r\n"
                  "hang2=\xD1\xAF\xCE\xCA\xC8\xCB\xC7\xA9\xC3\xFB\xA3\xBA\r\n"); // 被询问人签名： 询问人签名：
        ini.close();
    }

    void init()
    {
        // Because the slots share one object, this reset is what makes every shown() count start
        // from zero in each test.
        dialogs::set_scripted(true); // nothing queued or shown from the test before
    }

    void failed_checks_data()
    {
        // The command column picks the entry point: "save", "print" or "viewer", with any other
        // value running start_spreadsheet. office false points SCRIVEL_SOFFICE at a path that is
        // never created here.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("office");
        QTest::addColumn<QString>("work_unit");
        QTest::addColumn<QString>("end_hour");
        QTest::addColumn<QString>("end_minute");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");

        // A save stopped by a missing field still expects the saved-in status text, while every
        // print, viewer and spreadsheet row expects an empty status.
        const QString saved = msg::saved_in();
        QTest::newRow("save, no LibreOffice") << "save" << false << "W"
                                              << "10"
                                              << "45" << msg::no_word_processor << "无法保存笔录为Word文档："
                                              << "";
        QTest::newRow("save, no work unit") << "save" << true << ""
                                            << "10"
                                            << "45"
                                            << " 笔录没有录入完成，工作单位等资料都没有添写. "
                                            << "提 示：" << saved;
        QTest::newRow("save, no end minute") << "save" << true << "W"
                                             << "10"
                                             << ""
                                             << " 笔录结束时间没有添写！ "
                                             << "提 示：" << saved;
        // With work unit and both end-time fields empty, only the work-unit message is expected.
        // The work-unit check therefore runs first and stops the command before the end-time
        // check.
        QTest::newRow("save, nothing: work unit only") << "save" << true << ""
                                                       << ""
                                                       << ""
                                                       << " 笔录没有录入完成，工作单位等资料都没有添写. "
                                                       << "提 示：" << saved;
        QTest::newRow("print, no LibreOffice") << "print" << false << "W"
                                               << "10"
                                               << "45" << msg::no_word_processor << "无法打印："
                                               << "";
        // The print messages differ from the save ones in wording and blanks, and the comparison
        // is exact, so each string must match character for character.
        QTest::newRow("print, no work unit") << "print" << true << ""
                                             << "10"
                                             << "45"
                                             << "笔录没有录入完成，工作单位等资料没有添写."
                                             << "提 示："
                                             << "";
        QTest::newRow("print, no end hour") << "print" << true << "W"
                                            << ""
                                            << "45"
                                            << " 笔录结束时间没有添写！ "
                                            << "提 示："
                                            << "";
        QTest::newRow("viewer print, no LibreOffice") << "viewer" << false << "W"
                                                      << "10"
                                                      << "45" << msg::no_word_processor << "无 法 打 印："
                                                      << "";
        QTest::newRow("spreadsheet, no LibreOffice") << "calc" << false << "W"
                                                     << "10"
                                                     << "45"
                                                     << "电 脑 没 有 安 装 ExceL 办 公 软 件."
                                                     << "无 法 打 印："
                                                     << "";
    }

    void failed_checks()
    {
        QFETCH(QString, command);
        QFETCH(bool, office);
        QFETCH(QString, work_unit);
        QFETCH(QString, end_hour);
        QFETCH(QString, end_minute);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, status);
        // When office is true, the variable is set to its own current value, so only the rows
        // without LibreOffice change the lookup.
        const test_support::ScopedEnvironment no_office(
            "SCRIVEL_SOFFICE",
            office ? qgetenv("SCRIVEL_SOFFICE") : home.filePath(QStringLiteral("no-soffice")).toLocal8Bit());
        if (office && WordProcessorLink::locate().isEmpty())
            QSKIP("LibreOffice is not installed");

        MemoryForm form;
        fill(form);
        form.set_text({Field::WorkUnit}, work_unit);
        form.set_text({Field::EndHour}, end_hour);
        form.set_text({Field::EndMinute}, end_minute);
        CommandValues values;
        WordProcessorLink link;
        if (command == "save") {
            save_transcript(form, values, link);
        } else if (command == "print") {
            dialogs::queue_answer(true); // print the current transcript
            print_command(form, values, link);
        } else if (command == "viewer") {
            QVERIFY(!print_viewer_text(values, link));
        } else {
            start_spreadsheet(values);
        }

        const QList<dialogs::Shown> shown = dialogs::shown();
        // print_command first asks whether to print the current transcript, answered yes by the
        // queued answer. Its check message is therefore at index 1, with two dialogs in all; the
        // other commands show exactly one.
        const qsizetype first = command == "print" ? 1 : 0; // after the print question
        QCOMPARE(shown.size(), first + 1);
        QCOMPARE(shown[first].text, text);
        QCOMPARE(shown[first].title, title);
        QCOMPARE(values.status_text, status);
        // Nothing was composed: no template, no document.
        QVERIFY(!QFile::exists(template_path(form)));
        QVERIFY(!QFile::exists(document_path(form)));
    }

    void chosen_file_checks_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");

        // An empty queued path stands for a cancelled file dialog. The report.DOC row shows that
        // the extension match is case-sensitive.
        QTest::newRow("cancelled") << "" << msg::no_document_chosen() << "错误：";
        QTest::newRow("report.DOC is refused (case counts)")
            << "/tmp/files/report.DOC" << msg::print_mismatch << "提 示：";
    }

    void chosen_file_checks()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, text);
        QFETCH(QString, title);
        if (WordProcessorLink::locate().isEmpty())
            QSKIP("LibreOffice is not installed");
        MemoryForm form;
        CommandValues values;
        WordProcessorLink link;
        // Answers are consumed in order: no to the current-transcript question, then the path to
        // the file chooser.
        dialogs::queue_answer(false); // not the current transcript: choose a file
        dialogs::queue_path(chosen);
        print_command(form, values, link);
        const QList<dialogs::Shown> shown = dialogs::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, msg::print_current_question);
        QCOMPARE(shown[0].title, QStringLiteral("打印提示："));
        QCOMPARE(shown[1].text, text);
        QCOMPARE(shown[1].title, title);
        QVERIFY(values.status_text.isEmpty());
    }

    void save_writes_doc_and_asks_before_overwriting()
    {
        if (WordProcessorLink::locate().isEmpty())
            QSKIP("LibreOffice is not installed");
        MemoryForm form;
        fill(form);
        CommandValues values;
        WordProcessorLink link;

        // The document does not exist yet, so the only question is the preview offer, answered no
        // here.
        dialogs::queue_answer(false); // no preview
        save_transcript(form, values, link);
        const QString doc = document_path(form);
        QVERIFY2(QFile::exists(doc), qPrintable(doc));
        // The first eight bytes are compared to a fixed binary signature, so a plain-text or empty
        // output fails here.
        QCOMPARE(test_files::read(doc).left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        QCOMPARE(values.status_text, msg::saved_in());
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].text, msg::preview_question);

        const QString text = test_support::doc_text(doc);
        const QStringList expected = {
            "公 安 询 问 笔 录",
            "笔录起至时间：",
            "张三",
            "长春市宏达建筑工程有限公司",
            "笔 录 内 容：",
            "问：第1个问题？",
            "答：第1个回答。",
            "问：第4个问题？",
            "被询问人签名：",
            "询问人签名：",
            "问：第5个问题？",
            "问：第24个问题？",
            "答：第24个回答。",
        };
        // at moves past each match, so every expected line must appear after the one before it.
        // For example, both signature lines must fall between question 4 and question 5.
        qsizetype at = 0;
        for (const QString &line : expected) {
            const qsizetype found = text.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing in order: ") + line));
            at = found + line.size();
        }

        // Second save: declined overwrite keeps the old .doc and puts the old
        // template back, so the two still belong together.
        const QByteArray old_doc = test_files::read(doc);
        // The file name is built from the date, work unit and name, so changing only Address makes
        // the second save target the same .doc and template.
        const QByteArray old_template = test_files::read(template_path(form));
        form.set_text({Field::Address, 0}, QStringLiteral("新地址"));
        dialogs::clear_shown();
        // Answers are queued in the order they are asked: the overwrite question first, then the
        // preview offer.
        dialogs::queue_answer(false); // do not overwrite
        dialogs::queue_answer(false); // no preview
        save_transcript(form, values, link);
        QCOMPARE(dialogs::shown().size(), 2);
        QCOMPARE(dialogs::shown()[0].text, msg::overwrite_question);
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提 示："));
        QCOMPARE(dialogs::shown()[1].text, msg::preview_question);
        QCOMPARE(test_files::read(doc), old_doc);
        QCOMPARE(test_files::read(template_path(form)), old_template);
    }

    // An overwrite that the word processor cannot carry out leaves the old
    // document in place (it is replaced only by a complete new one) and says
    // so; a template that cannot be written is said too.
    void failed_overwrite_keeps_old_doc()
    {
        // The variable is not scoped here and must be cleared right after the save, before the
        // remaining slots look up LibreOffice.
        qputenv("SCRIVEL_SOFFICE", "/bin/false"); // found, but converts nothing
        MemoryForm form;
        fill(form);
        CommandValues values;
        WordProcessorLink link;
        QDir().mkpath(paths::bl_dir());
        const QString doc = document_path(form);
        QVERIFY(test_files::write(doc, "the old document"));
        QVERIFY(test_files::write(template_path(form), "[set]\r\nnum10=old\r\n"));
        // Making the template read-only makes its write fail, which produces the
        // template_not_saved message checked below.
        QVERIFY(QFile::setPermissions(template_path(form), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        dialogs::queue_answer(true); // overwrite
        save_transcript(form, values, link);
        qunsetenv("SCRIVEL_SOFFICE");

        QCOMPARE(test_files::read(doc), QByteArray("the old document"));
        QCOMPARE(test_files::read(template_path(form)), QByteArray("[set]\r\nnum10=old\r\n"));
        const QList<dialogs::Shown> shown = dialogs::shown();
        // The save shows the overwrite question, then the template failure, then the save failure,
        // and no preview offer, because no new document was made.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].text, msg::overwrite_question);
        QCOMPARE(shown[1].text, msg::template_not_saved(template_path(form)));
        QCOMPARE(shown[2].text, msg::save_failed(doc));
        QCOMPARE(shown[2].title, QStringLiteral("错误："));
        QVERIFY(values.status_text.isEmpty());
        // Owner write permission is given back and both files are removed, so the later slots of
        // this object, which share the program folder, do not find them.
        QFile::setPermissions(template_path(form), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(template_path(form));
        QFile::remove(doc);
    }

    // Both print paths on the default CUPS printer (a PDF queue set up by
    // scripts/test-services.sh, which notes its output folder).
    void prints_current_transcript_and_chosen_doc()
    {
        if (WordProcessorLink::locate().isEmpty())
            QSKIP("LibreOffice is not installed");
        QFile note(QStringLiteral("/tmp/scrivel-print-out"));
        if (!note.open(QIODevice::ReadOnly))
            QSKIP("no test printer: run scripts/test-services.sh");
        // The note file holds the path of the PDF queue's output folder.
        const QDir out(QString::fromLocal8Bit(note.readAll().trimmed()));
        const auto pdfs = [&] { return out.entryList({QStringLiteral("*.pdf")}, QDir::Files).size(); };
        // Counting from a baseline makes PDFs left by earlier jobs irrelevant; each print must add
        // exactly one.
        const qsizetype before = pdfs();

        MemoryForm form;
        fill(form);
        CommandValues values;
        WordProcessorLink link;
        dialogs::queue_answer(true); // the current transcript
        print_command(form, values, link);
        QCOMPARE(values.status_text, msg::printed_current);
        QVERIFY(QFile::exists(template_path(form))); // printing stores the template too
        QTRY_COMPARE_WITH_TIMEOUT(pdfs(), before + 1, 90000);
        // The newest PDF may still be written when the count first rises, so the page count is
        // retried until it reads 3.
        QTRY_COMPARE_WITH_TIMEOUT(test_support::pdf_pages(newest_pdf(out)), 3, 30000); // 4 + 10 + 10 slots

        dialogs::clear_shown();
        dialogs::queue_answer(false); // choose a file
        dialogs::queue_path(QFINDTESTDATA("data/print_sample.doc"));
        print_command(form, values, link);
        QCOMPARE(values.status_text, msg::printed_chosen);
        // Printing a chosen file records that file as the template path.
        QCOMPARE(values.template_path, QFINDTESTDATA("data/print_sample.doc"));
        QTRY_COMPARE_WITH_TIMEOUT(pdfs(), before + 2, 90000);
        // CUPS-PDF redistills the job without a text layer: the page is the proof.
        QTRY_COMPARE_WITH_TIMEOUT(test_support::pdf_pages(newest_pdf(out)), 1, 30000);
    }
};

QTEST_MAIN(TestSavePrint)
#include "test_save_print.moc"
