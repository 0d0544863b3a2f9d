// The word-processor link against the real LibreOffice and the CUPS test
// printer that scripts/test-services.sh sets up.

#include "office/word_processor_link.h"
#include "platform/gbk.h"
#include "tests/support/documents.h"
#include "tests/support/scoped_environment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace office;
using namespace test_support;

namespace {

// The eight bytes every written .doc must begin with, compared through head().
const QByteArray kOleMagic = QByteArray::fromHex("D0CF11E0A1B11AE1");

// Reads up to n bytes. A file that cannot be opened gives an empty array, which then fails the
// comparison.
QByteArray head(const QString &path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A few lines typed the way the transcript composer types them.
void type_sample(WordProcessorLink &link)
{
    // Each setting changes before the text it applies to. The title goes in centred, at 22 pt and
    // bold, then bold, size and alignment are reset for the body. Underline comes on after 笔录地点：
    // so the label stays plain while the value, the answer and the blank line are underlined. It
    // goes off again before the signature lines.
    link.set_paragraph_alignment(Alignment::Center);
    link.set_font_size(22);
    link.set_bold(Bold::On);
    // Two marks: the title paragraph and an empty one, which catdoc leaves out.
    link.type_text(QStringLiteral("公 安 询 问 笔 录\r\n\r\n"));
    link.set_bold(Bold::Off);
    link.set_font_size(14);
    link.set_paragraph_alignment(Alignment::Left);
    link.type_text(QStringLiteral("笔录地点："));
    link.set_underline(Underline::On);
    // The blank counts of 33, 66 and 69 in these lines are checked exactly by the read-back tests.
    link.type_text(QStringLiteral("劳动监察大队 Room 101") + blanks(33) + QStringLiteral("\r\n"));
    link.type_text(QStringLiteral("问：你在哪里工作？") + blanks(66) + QStringLiteral("\r\n"));
    link.type_text(blanks(69) + QStringLiteral("\r\n"));
    link.set_underline(Underline::Off);
    link.type_text(QStringLiteral("  被询问人签名：\r\n"));
    // No mark follows the last line, so the document has seven paragraphs in all and none empty
    // after this one.
    link.type_text(QStringLiteral("  第 1 页"));
}

// The test printer's output folder is read from a note file. If the note is absent the result is
// empty, and the print test reports that there is no test printer.
QString print_out_dir()
{
    QFile note(QStringLiteral("/tmp/scrivel-print-out"));
    if (!note.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(note.readAll()).trimmed();
}

// Waits until CUPS has no job left and a new, complete PDF is in dir.
QString wait_for_printout(const QString &dir, const QStringList &before)
{
    // Polls every 200 ms for up to 120 s. A PDF is taken only if it was not in before, the lpstat
    // -o queue is empty, and pdfinfo prints something for it. Files are listed newest first.
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        const QString queue = run_program(QStringLiteral("lpstat"), {QStringLiteral("-o")}, 10000);
        const QStringList now = QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        for (const QString &name : now) {
            if (before.contains(name))
                continue;
            const QString path = dir + QLatin1Char('/') + name;
            if (queue.trimmed().isEmpty() && !run_program(QStringLiteral("pdfinfo"), {path}, 10000).isEmpty())
                return path;
        }
        QThread::msleep(200);
    }
    // Empty once the deadline has passed.
    return QString();
}

} // namespace

class TestOfficeLink : public QObject
{
    Q_OBJECT

    QString soffice_;
    QTemporaryDir tmp_;

    // Called at the start of each test that needs soffice; soffice_ is empty when locate found
    // none.
    void need_office()
    {
        if (soffice_.isEmpty())
            QSKIP("LibreOffice is not installed");
    }

    // A saved transcript-like document, shared by the read-back tests.
    QString saved_doc()
    {
        QDir().mkpath(tmp_.filePath(QStringLiteral("saved")));
        const QString doc = tmp_.filePath(QStringLiteral("saved/sample.doc"));
        // Later calls reuse the file, so the read-back tests and the doc print case all see one
        // document. Any failure on the way returns an empty path, which callers check.
        if (QFile::exists(doc))
            return doc;
        const QString blank = tmp_.filePath(QStringLiteral("Doc.doc"));
        WordProcessorLink link;
        // The blank document must exist before open_document, since typing is only recorded into
        // an opened, existing file.
        if (!WordProcessorLink::write_blank_document(blank))
            return QString();
        link.open_document(blank);
        type_sample(link);
        return link.save_document_as(doc) ? doc : QString();
    }

    // Converts with a separate profile, as a reader of the file would.
    QString convert(const QString &file, const QString &target)
    {
        // Output goes to a folder named after the part of target before the first colon, so
        // "html:XHTML Writer File:UTF8" gives conv-html. The folder is emptied first, so finding
        // exactly one file afterwards means this conversion wrote it. The separate reader-profile
        // keeps the conversion apart from the link's own profile.
        const QString out = tmp_.filePath(QStringLiteral("conv-") + target.section(QLatin1Char(':'), 0, 0));
        QDir(out).removeRecursively();
        run_program(soffice_,
                    {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                     QStringLiteral("-env:UserInstallation=file://") + tmp_.filePath(QStringLiteral("reader-profile")),
                     QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"), out, file});
        const QFileInfoList files = QDir(out).entryInfoList(QDir::Files);
        // An empty path is returned when the conversion left no file or more than one.
        return files.size() == 1 ? files.first().absoluteFilePath() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp_.isValid());
        // locate may return an empty path. Tests needing soffice then skip through need_office,
        // while the others still run.
        soffice_ = WordProcessorLink::locate();
    }

    void typing_is_recorded_only_into_an_open_document()
    {
        WordProcessorLink link;
        // This underline does not carry over: the first run recorded after opening has underline
        // off.
        link.set_underline(Underline::On);
        link.type_text(QStringLiteral("lost"));
        QVERIFY(link.typed().isEmpty());

        // Opening a file that does not exist leaves typing unrecorded as well.
        link.open_document(tmp_.filePath(QStringLiteral("no-such-file.doc")));
        link.type_text(QStringLiteral("lost too"));
        QVERIFY(link.typed().isEmpty());

        const QString blank = tmp_.filePath(QStringLiteral("typing.doc"));
        QVERIFY(WordProcessorLink::write_blank_document(blank));
        link.open_document(blank);
        link.set_font_size(22);
        link.set_bold(Bold::On);
        link.set_paragraph_alignment(Alignment::Center);
        link.type_text(QStringLiteral("标题\r\n"));
        link.set_bold(Bold::Off);
        link.set_underline(Underline::On);
        link.type_text(QStringLiteral("  值  "));
        QCOMPARE(link.typed().size(), 2);
        // Settings carry from one run to the next: the second run keeps size 22 and center, with
        // bold now off and underline on.
        QCOMPARE(link.typed()[0], (TypedRun{QStringLiteral("标题\r\n"), 22, true, false, Alignment::Center}));
        QCOMPARE(link.typed()[1], (TypedRun{QStringLiteral("  值  "), 22, false, true, Alignment::Center}));

        // Closing drops what was typed, and typing afterwards is not recorded.
        link.close_document();
        QVERIFY(link.typed().isEmpty());
        link.type_text(QStringLiteral("after close"));
        QVERIFY(link.typed().isEmpty());
    }

    void locate_honours_the_environment()
    {
        {
            // A missing path and a folder both give an empty result, while an existing executable
            // is returned as given.
            const ScopedEnvironment env("SCRIVEL_SOFFICE",
                                        tmp_.filePath(QStringLiteral("missing/soffice")).toLocal8Bit());
            QCOMPARE(WordProcessorLink::locate(), QString());
        }
        {
            const ScopedEnvironment env("SCRIVEL_SOFFICE", "/bin/sh");
            QCOMPARE(WordProcessorLink::locate(), QStringLiteral("/bin/sh"));
        }
        const ScopedEnvironment env("SCRIVEL_SOFFICE", tmp_.path().toLocal8Bit()); // a folder is no executable
        QCOMPARE(WordProcessorLink::locate(), QString());
    }

    void blank_document_is_word97_with_the_page_setup()
    {
        const QString blank = tmp_.filePath(QStringLiteral("blank-check.doc"));
        QFile old(blank);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // If the blank were written into the old file without truncating it, the size would stay
        // at 100000 bytes or more.
        old.write(QByteArray(100000, 'x')); // replaced, not overwritten in place
        old.close();
        QVERIFY(WordProcessorLink::write_blank_document(blank));
        QCOMPARE(head(blank, 8), kOleMagic);
        QVERIFY(QFileInfo(blank).size() < 100000);

        need_office();
        // catdoc prints nothing for the blank document, since it holds no text.
        QCOMPARE(
            run_program(QStringLiteral("catdoc"), {QStringLiteral("-d"), QStringLiteral("utf-8"), blank}).trimmed(),
            QString());
        const QString pdf = convert(blank, QStringLiteral("pdf"));
        QVERIFY(!pdf.isEmpty());
        // pdfinfo's page-size line for A4 in the PDF rendered from the blank.
        QVERIFY(run_program(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("595.304 x 841.89 pts (A4)")));

        // The page as LibreOffice reads it back (lengths in inches). With a
        // header and footer, the page margins are their distances: 15 and
        // 17.5 mm; the text margins show in the grid test.
        const QString fodt = convert(blank, QStringLiteral("fodt"));
        QFile f(fodt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(f.readAll());
        // Takes the first page-layout-properties element that carries a page width.
        const QString layout =
            QRegularExpression(QStringLiteral("<style:page-layout-properties [^>]*fo:page-width[^>]*>"))
                .match(xml)
                .captured(0);
        // Returns the number in attr="<number>in" within that element, or 0 when the attribute is
        // missing, which then fails the check. A 210 mm width appears as about 8.268in, and 8.268
        // × 25.4 ≈ 210.0.
        auto inches = [&layout](const QString &attr) {
            const QRegularExpression re(attr + QStringLiteral("=\"([\\d.]+)in\""));
            return re.match(layout).captured(1).toDouble();
        };
        // Expected lengths in mm. Each value read in inches is multiplied by 25.4 and must lie
        // within 0.1 mm. The grid height of 15.6 pt becomes 15.6 / 72 × 25.4 ≈ 5.50 mm.
        const struct
        {
            const char *attr;
            double mm;
        } want[] = {
            {"fo:page-width", 210},
            {"fo:page-height", 297},
            {"fo:margin-left", 24},
            {"fo:margin-right", 20},
            {"fo:margin-top", 15},
            {"fo:margin-bottom", 17.5},
            {"style:layout-grid-base-height", 15.6 / 72 * 25.4},
        };
        for (const auto &w : want)
            QVERIFY2(qAbs(inches(QString::fromLatin1(w.attr)) * 25.4 - w.mm) < 0.1,
                     qPrintable(QString::fromLatin1(w.attr) + QLatin1Char(' ') + layout));
        QVERIFY(layout.contains(QStringLiteral("style:layout-grid-mode=\"line\"")));
        QVERIFY(layout.contains(QStringLiteral("style:print-orientation=\"portrait\"")));
    }

    // 26 mm top and 24 mm left margins, a 15.6 pt grid and 20 mm at the
    // bottom: 45 lines on a page, each 15.6 pt below the last.
    void saved_document_keeps_margins_and_line_grid()
    {
        need_office();
        const QString blank = tmp_.filePath(QStringLiteral("grid.doc"));
        QVERIFY(WordProcessorLink::write_blank_document(blank));
        WordProcessorLink link;
        link.open_document(blank);
        // Fifty numbered lines are more than one page holds, so the PDF has two pages and page one
        // shows line1 to line45.
        for (int i = 1; i <= 50; ++i)
            link.type_text(QStringLiteral("line%1\r\n").arg(i));
        const QString doc = tmp_.filePath(QStringLiteral("grid-saved.doc"));
        QVERIFY(link.save_document_as(doc));
        const QString pdf = convert(doc, QStringLiteral("pdf"));
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pdf_pages(pdf), 2);

        const QString bbox = run_program(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
        // Captures xMin, yMin and the number of each lineN word in pdftotext's bbox output for
        // page one.
        const QRegularExpression word(
            QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">line(\\d+)<"));
        QList<double> tops;
        double left = 1000;
        for (auto it = word.globalMatch(bbox); it.hasNext();) {
            const auto m = it.next();
            // The words must arrive as line1, line2 and onward, with none missing or out of order.
            QCOMPARE(m.captured(3).toInt(), tops.size() + 1);
            tops << m.captured(2).toDouble();
            left = std::min(left, m.captured(1).toDouble());
        }
        QCOMPARE(tops.size(), 45);
        // 24 mm is 24 / 25.4 × 72 ≈ 68.0 pt from the left edge, and the leftmost word must lie
        // within 1 pt of it.
        QVERIFY2(qAbs(left - 24 / 25.4 * 72) < 1, qPrintable(QString::number(left)));
        // The first line's top must fall in the first grid row below the 26 mm margin, between
        // about 73.7 and 89.3 pt.
        QVERIFY2(tops.first() > 26 / 25.4 * 72 && tops.first() < 26 / 25.4 * 72 + 15.6,
                 qPrintable(QString::number(tops.first())));
        // 45 lines span 44 gaps, and the mean gap must equal 15.6 pt within 0.05 pt.
        QVERIFY(qAbs((tops.last() - tops.first()) / 44 - 15.6) < 0.05);
    }

    // A typed "\f" (Word's page break character) starts a new page.
    void page_break_starts_a_new_page()
    {
        need_office();
        const QString blank = tmp_.filePath(QStringLiteral("break.doc"));
        QVERIFY(WordProcessorLink::write_blank_document(blank));
        WordProcessorLink link;
        link.open_document(blank);
        link.type_text(QStringLiteral("first\r\n"));
        // The \f is typed as a run of its own between the two lines.
        link.type_text(QStringLiteral("\f"));
        link.type_text(QStringLiteral("second"));
        const QString doc = tmp_.filePath(QStringLiteral("break-saved.doc"));
        QVERIFY(link.save_document_as(doc));
        const QString pdf = convert(doc, QStringLiteral("pdf"));
        QCOMPARE(pdf_pages(pdf), 2);
        const QString page2 = run_program(QStringLiteral("pdftotext"),
                                          {QStringLiteral("-f"), QStringLiteral("2"), pdf, QStringLiteral("-")});
        // Page two must hold only the word after the break.
        QCOMPARE(page2.trimmed(), QStringLiteral("second"));
    }

    void saved_document_reads_back_line_by_line()
    {
        need_office();
        const QString doc = saved_doc();
        QVERIFY(!doc.isEmpty());
        // The saved file must begin with the same eight bytes as the blank.
        QCOMPARE(head(doc, 8), kOleMagic);
        // Nothing but the document lands beside it.
        QCOMPARE(QFileInfo(doc).dir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sample.doc")});

        const QString text = run_program(QStringLiteral("catdoc"),
                                         {QStringLiteral("-w"), QStringLiteral("-d"), QStringLiteral("utf-8"), doc});
        // Lines are split at newlines with trailing empty ones dropped, then compared exactly, so
        // the blank counts must survive the save.
        QStringList lines = text.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // catdoc leaves empty paragraphs out; the formatting test counts them.
        const QStringList want{
            QStringLiteral("公 安 询 问 笔 录"),
            QStringLiteral("笔录地点：劳动监察大队 Room 101") + blanks(33),
            QStringLiteral("问：你在哪里工作？") + blanks(66),
            blanks(69),
            QStringLiteral("  被询问人签名："),
            QStringLiteral("  第 1 页"),
        };
        QCOMPARE(lines, want);
    }

    void saved_document_keeps_the_formatting()
    {
        need_office();
        const QString doc = saved_doc();
        QVERIFY(!doc.isEmpty());
        // The XHTML output's CSS classes carry each paragraph's and each span's formatting.
        const QString html_file = convert(doc, QStringLiteral("html:XHTML Writer File:UTF8"));
        QVERIFY(!html_file.isEmpty());
        QFile f(html_file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());

        // LibreOffice's XHTML names a class per paragraph and span style;
        // a text's formatting is that of its paragraph and its span.
        auto css = [&html](const QString &cls) {
            // Returns the body of the ".cls {…}" rule, or an empty string when the class has no
            // rule.
            const QRegularExpression rule(QStringLiteral("\\.") + cls + QStringLiteral(" \\{([^}]*)\\}"));
            return rule.match(html).captured(1);
        };
        // Joins the CSS of every class the pattern captures, paragraph first and then span, each
        // followed by ;. An optional group that did not match adds only the ;. A failed match
        // gives "(no match)", so the failure message shows which pattern missed.
        auto style_of = [&](const QString &pattern) {
            const QRegularExpression re(pattern);
            const auto m = re.match(html);
            QString props;
            for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                props += css(m.captured(i)) + QLatin1Char(';');
            return m.hasMatch() ? props : QStringLiteral("(no match)");
        };
        const QString body = html.mid(html.indexOf(QStringLiteral("<body")));
        // Counts the paragraphs from the body on. The title, the empty line, the four text lines
        // and the blank line make seven.
        QCOMPARE(body.count(QStringLiteral("<p ")), 7); // no empty paragraph after the last line

        // The title's span is optional, so its formatting may sit in the paragraph class alone.
        const QString title = style_of(QStringLiteral("<p class=\"(\\w+)\">(?:<span class=\"(\\w+)\">)?公"));
        QVERIFY2(title.contains(QStringLiteral("font-size:22pt")) && title.contains(QStringLiteral("font-weight:bold"))
                     && title.contains(QStringLiteral("text-align:center")),
                 qPrintable(title));
        const QString label = style_of(QStringLiteral("<p class=\"(\\w+)\"><span class=\"(\\w+)\">笔录地点："));
        QVERIFY2(label.contains(QStringLiteral("font-size:14pt")) && !label.contains(QStringLiteral("underline"))
                     && !label.contains(QStringLiteral("bold")) && label.contains(QStringLiteral("text-align:left")),
                 qPrintable(label));
        const QString value = style_of(QStringLiteral("<span class=\"(\\w+)\">劳动监察大队"));
        QVERIFY2(value.contains(QStringLiteral("underline")) && value.contains(QStringLiteral("font-size:14pt")),
                 qPrintable(value));
        // 3.5 pt, which LibreOffice's XHTML gives in inches.
        const QRegularExpression half_em_blank(QStringLiteral("letter-spacing:(3\\.5pt|0\\.048\\d*in)"));
        // Padding and an empty ruled line: underlined blanks, all of them
        // (written alternately as blank and no-break space), each widened to
        // half an em.
        const QString padding = style_of(QStringLiteral("101</span><span class=\"(\\w+)\">[ \\x{00A0}]{33}</span>"));
        // The whole run of 33 blanks must sit in the one span right after the span that ends with
        // 101.
        QVERIFY2(padding.contains(QStringLiteral("underline")) && padding.contains(half_em_blank), qPrintable(padding));
        // The 69-blank line may or may not be wrapped in a span. The optional group captures the
        // span's class when there is one, and the paragraph class alone is used otherwise.
        const QString ruled = style_of(
            QStringLiteral("<p class=\"(\\w+)\">(?:<span class=\"(\\w+)\">)?[ \\x{00A0}]{69}(?:</span>)?</p>"));
        QVERIFY2(ruled.contains(QStringLiteral("underline")) && ruled.contains(half_em_blank), qPrintable(ruled));
    }

    void prints_on_the_default_printer_data()
    {
        // Each row names what to print and a Latin phrase the printout's text must contain.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected_text");
        // The PDF printer keeps Latin text searchable, not CJK.
        QTest::newRow("typed transcript") << "typed"
                                          << "Room 101";
        QTest::newRow("saved .doc") << "doc"
                                    << "Room 101";
        QTest::newRow("GBK help text") << "txt"
                                       << "help line 2";
    }

    void prints_on_the_default_printer()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected_text);
        need_office();
        const QString out = print_out_dir();
        // The note file comes from the test service setup; without it the case fails rather than
        // skips.
        QVERIFY2(!out.isEmpty(), "no test printer: run scripts/test-services.sh");
        // The PDFs already present are listed, so wait_for_printout accepts only a new one.
        const QStringList before = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);

        WordProcessorLink link;
        if (what == QLatin1String("typed")) {
            const QString blank = tmp_.filePath(QStringLiteral("print.doc"));
            QVERIFY(WordProcessorLink::write_blank_document(blank));
            link.open_document(blank);
            type_sample(link);
        } else if (what == QLatin1String("doc")) {
            const QString doc = saved_doc();
            QVERIFY(!doc.isEmpty());
            link.open_document(doc);
        } else {
            const QString help = tmp_.filePath(QStringLiteral("帮助.txt"));
            QFile f(help);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A plain text file encoded with gbk::encode and CR LF line ends, the third kind of
            // document the link prints.
            f.write(gbk::encode(QStringLiteral("帮助 help line 1\r\n帮助 help line 2\r\n")));
            f.close();
            link.open_document(help);
        }
        QVERIFY(link.print_document());
        // Closed as soon as print_document returns. The printout is then awaited in the output
        // folder.
        link.close_document();

        const QString pdf = wait_for_printout(out, before);
        QVERIFY2(!pdf.isEmpty(), "no printout arrived");
        QVERIFY(pdf_pages(pdf) >= 1);
        // The printed PDF must be A4, which pdfinfo reports as 595 x 842 points.
        QVERIFY(run_program(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("595 x 842")));
        const QString text = run_program(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(expected_text), qPrintable(text));
    }

    void preview_and_tool_menu_start_soffice_detached_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("argument");
        // Each row names the call to make and the single argument soffice must receive. Preview
        // expects the file path, and the tool menu rows expect --writer or --calc.
        QTest::newRow("preview") << "preview"
                                 << "file";
        QTest::newRow("Word文档") << "writer"
                                  << "--writer";
        QTest::newRow("Excel文档") << "calc"
                                   << "--calc";
    }

    // A stand-in soffice records its arguments: the real one would open a
    // window, which a test machine has no screen for.
    void preview_and_tool_menu_start_soffice_detached()
    {
        QFETCH(QString, what);
        QFETCH(QString, argument);
        QTemporaryDir dir;
        const QString fake = dir.filePath(QStringLiteral("soffice"));
        const QString args_file = dir.filePath(QStringLiteral("args"));
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to a .part file and then renames it, so
        // args appears only when complete and the wait below never reads half a file. arg fills
        // only %1 and leaves the %s for printf.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                         .arg(args_file)
                         .toUtf8());
        script.close();
        // Owner read, write and execute; without execute permission the script could not be
        // started.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString file = dir.filePath(QStringLiteral("笔录.doc"));
        QVERIFY(WordProcessorLink::write_blank_document(file));
        // For preview the expected argument is the document's own path, known only now.
        if (argument == QLatin1String("file"))
            argument = file;

        const ScopedEnvironment env("SCRIVEL_SOFFICE", fake.toLocal8Bit());
        bool started = false;
        if (what == QLatin1String("preview"))
            started = WordProcessorLink::open_for_preview(fake, file);
        else if (what == QLatin1String("writer"))
            started = WordProcessorLink::start_window(WordProcessorLink::Module::Writer);
        else
            started = WordProcessorLink::start_window(WordProcessorLink::Module::Calc);
        QVERIFY(started);
        // The program is started detached, so the arguments file is polled for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(args_file), 10000);
        QFile got(args_file);
        QVERIFY(got.open(QIODevice::ReadOnly));
        // The trimmed output is compared whole, so exactly one argument must have been passed.
        QCOMPARE(QString::fromUtf8(got.readAll()).trimmed(), argument);

        // Preview must refuse both a missing document and a missing program path.
        QVERIFY(!WordProcessorLink::open_for_preview(fake, dir.filePath(QStringLiteral("none.doc"))));
        QVERIFY(!WordProcessorLink::open_for_preview(dir.filePath(QStringLiteral("none")), file));
    }

    // soffice exits 0 when it cannot load or convert: only a written file
    // counts, and the old document stays as it was.
    void a_conversion_that_writes_nothing_is_a_failure()
    {
        QTemporaryDir dir;
        const QString fake = dir.filePath(QStringLiteral("soffice"));
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script prints an error and still exits 0, so success can only be judged by whether a
        // file was written.
        script.write("#!/bin/sh\necho 'Error: source file could not be loaded'\nexit 0\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString target = dir.filePath(QStringLiteral("old.doc"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous transcript");
        old.close();

        const ScopedEnvironment env("SCRIVEL_SOFFICE", fake.toLocal8Bit());
        WordProcessorLink link;
        const QString blank = dir.filePath(QStringLiteral("Doc.doc"));
        QVERIFY(WordProcessorLink::write_blank_document(blank));
        link.open_document(blank);
        link.type_text(QStringLiteral("新的内容\r\n"));
        const bool saved = link.save_document_as(target);
        // The save's reason is read before print_document, which leaves a failure reason of its
        // own.
        const QString save_failure = link.failure_reason();
        const bool printed = link.print_document();
        QVERIFY(!saved);
        QVERIFY2(save_failure.contains(QStringLiteral("wrote no doc file")), qPrintable(save_failure));
        QVERIFY(!printed);
        QVERIFY(!link.failure_reason().isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The old target keeps its previous bytes.
        QCOMPARE(old.readAll(), QByteArray("previous transcript"));
    }

    void typing_into_a_users_file_is_not_dropped_silently()
    {
        need_office();
        WordProcessorLink link;
        // The saved sample is an existing user document rather than a fresh blank. Typing into it
        // must make the save fail with a reason that says so.
        link.open_document(saved_doc());
        link.type_text(QStringLiteral("x"));
        QVERIFY(!link.save_document_as(tmp_.filePath(QStringLiteral("refused.doc"))));
        QVERIFY2(link.failure_reason().contains(QStringLiteral("typed into")), qPrintable(link.failure_reason()));
        // The refused save must not create the target.
        QVERIFY(!QFile::exists(tmp_.filePath(QStringLiteral("refused.doc"))));
    }
};

QTEST_GUILESS_MAIN(TestOfficeLink)
#include "test_office_link.moc"
