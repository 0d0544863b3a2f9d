// Every printed page is closed by its two footer lines, in the document
// rendered to PDF and in the saved .doc as LibreOffice prints it again, with
// and without "第 X 页 共 Y 页" in the header (Set.ini [fenye] yema); the
// .doc keeps the transcript's page setup.
#include "office/soffice.h"
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "transcript/document_composer.h"
#include "transcript/memory_form.h"

#include "tests/support/documents.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace transcript;

namespace {

// The two footer lines written into Set.ini [fenye]; check_pages requires hang2 to be the lowest
// line on each page.
const QString hang1 = QStringLiteral("被询问人签名（捺指印）：");
const QString hang2 = QStringLiteral("询问人签名：");

// Body lines of 14 pt take two 15.6 pt grid lines.
constexpr double line_pt = 31.2;
// The body ends 1134 twips above the paper's edge.
constexpr double bottom_margin_pt = 56.7;

// One pdftotext text line: bottom is its yMax in points from the top of the page, and text is its
// words joined with nothing between them.
struct Line
{
    double bottom;
    QString text;
};

// Height stays 0 when the page tag does not match.
struct Page
{
    double height = 0;
    QList<Line> lines;
};

// The text lines of each page with where they end, as pdftotext lays them out.
QList<Page> pdf_pages(const QString &pdf)
{
    // pdftotext -bbox-layout writes the boxes of pages, lines and words as XHTML to stdout ("-").
    const QString xml = test_support::run_program(QStringLiteral("pdftotext"),
                                                  {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    static const QRegularExpression page_re(QStringLiteral("<page width=\"[\\d.]+\" height=\"([\\d.]+)\">"));
    static const QRegularExpression line_re(
        QStringLiteral("<line xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">(.*?)</line>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word_re(QStringLiteral("<word [^>]*>([^<]*)</word>"));
    QList<Page> pages;
    // Chunk 0 is the header before the first page, hence i starts at 1; the split-off "<page " is
    // put back so page_re matches.
    const QStringList chunks = xml.split(QStringLiteral("<page "));
    for (qsizetype i = 1; i < chunks.size(); ++i) {
        const QString chunk = QStringLiteral("<page ") + chunks[i];
        Page page;
        page.height = page_re.match(chunk).captured(1).toDouble();
        // Words are joined without blanks, so a header laid out as "第 1 页 共 2 页" reads "第1页共2页",
        // which is why number_re and the expected numbers hold no blanks.
        for (const QRegularExpressionMatch &m : line_re.globalMatch(chunk)) {
            QString text;
            for (const QRegularExpressionMatch &w : word_re.globalMatch(m.captured(2)))
                text += w.captured(1);
            page.lines.append({m.captured(1).toDouble(), text});
        }
        pages.append(page);
    }
    return pages;
}

// Each page ends with the second footer line, with at most about two lines
// of room below it, and holds it once. Numbered, its top line is "第 p 页 共 n
// 页" with its own number and the number of pages printed; else no page
// holds such a line. "" when so.
QString check_pages(const QString &pdf, bool numbered)
{
    const QList<Page> pages = pdf_pages(pdf);
    if (pages.isEmpty())
        return QStringLiteral("no pages in ") + pdf;
    // Cross-checks the page count with pdfinfo, so pages lost in parsing cannot pass unseen.
    if (pages.size() != test_support::pdf_pages(pdf))
        return QStringLiteral("pdftotext and pdfinfo count differently");
    static const QRegularExpression number_re(QStringLiteral("^第\\d+页共\\d+页$"));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const Page &page = pages[p];
        const QString where = QStringLiteral("page %1 of %2: ").arg(p + 1).arg(pages.size());
        // The top line is the one ending highest, that is with the smallest bottom.
        const Line *top = &page.lines.first();
        for (const Line &l : page.lines)
            if (l.bottom < top->bottom)
                top = &l;
        // For the third of five pages this expects "第3页共5页".
        const QString numbers = QStringLiteral("第%1页共%2页").arg(p + 1).arg(pages.size());
        if (numbered && top->text != numbers)
            return where + QStringLiteral("begins with \"%1\", not \"%2\"").arg(top->text, numbers);
        const bool has_numbers = std::any_of(page.lines.cbegin(), page.lines.cend(),
                                             [](const Line &l) { return number_re.match(l.text).hasMatch(); });
        if (!numbered && has_numbers)
            return where + QStringLiteral("has page numbers");
        // Exactly one hang2 line per page: none means the footer slipped to another page, two
        // means it was repeated.
        const qsizetype footers =
            std::count_if(page.lines.cbegin(), page.lines.cend(), [](const Line &l) { return l.text == hang2; });
        if (footers != 1)
            return where + QStringLiteral("%1 footers").arg(footers);
        const Line *last = &page.lines.first();
        for (const Line &l : page.lines)
            if (l.bottom > last->bottom)
                last = &l;
        if (last->text != hang2)
            return where + QStringLiteral("ends with \"%1\"").arg(last->text);
        // Empty space between the footer and the body's bottom edge: on A4, 841.9 pt high, a
        // footer ending at 700 pt leaves 85.1 pt, above the 68.4 pt limit (two 31.2 pt lines plus
        // 6 pt), so the page fails.
        const double room = page.height - bottom_margin_pt - last->bottom;
        if (room > 2 * line_pt + 6)
            return where + QStringLiteral("%1 pt empty below the footer").arg(room);
    }
    return {};
}

// Text of question slot k; answer gives the matching answer, so each slot's text is told apart.
QString question(int k)
{
    return QStringLiteral("问：第%1个问题是什么？").arg(k);
}
QString answer(int k)
{
    return QStringLiteral("答：第%1个回答。").arg(k);
}

} // namespace

// home is the program directory whose Set.ini the composer reads; out keeps every PDF and .doc of
// the run.
class TestPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<test_support::ScopedProgramDir> home;
    QTemporaryDir out;

private slots:
    // The program directory is set up before any test writes Set.ini into it.
    void initTestCase()
    {
        QVERIFY2(!office::locate_soffice().isEmpty(), "LibreOffice is needed");
        home = std::make_unique<test_support::ScopedProgramDir>();
    }

    void cleanupTestCase() { home.reset(); }

    void every_page_ends_with_its_footer_data()
    {
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QList<int>>("wrapping"); // answers that take two or three lines
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("yema"); // Set.ini [fenye] yema

        // Inclusive range: range(4, 24) gives the 21 slots 4 to 24.
        auto range = [](int first, int last) {
            QList<int> s;
            for (int k = first; k <= last; ++k)
                s << k;
            return s;
        };
        const QList<int> none;
        const QString address = QStringLiteral("长春市朝阳区人民大街1号");
        // Every case with page numbers and without; "0" and a missing key
        // both mean none.
        for (const QString &yema : {QStringLiteral("1"), QString()}) {
            // Rows are named e.g. "5 questions, numbered"; an empty yema leaves the key out of
            // Set.ini.
            const char *tag = yema.isEmpty() ? "" : ", numbered";
            auto row = [tag](const char *name) -> QTestData & { return QTest::addRow("%s%s", name, tag); };
            row("1 question") << range(1, 1) << none << address << yema;
            row("2 questions") << range(1, 2) << none << address << yema;
            row("4 questions") << range(1, 4) << none << address << yema;
            row("5 questions") << range(1, 5) << none << address << yema;
            row("14 questions") << range(1, 14) << none << address << yema;
            row("24 questions") << range(1, 24) << none << address << yema;
            row("slots 1-3 empty") << range(4, 24) << none << address << yema;
            row("gaps in the middle") << range(1, 6) + range(11, 13) + range(19, 24) << none << address << yema;
            row("long wrapping answers") << range(1, 16) << QList<int>{2, 7, 8, 15} << address << yema;
            // 45 characters of address wrap over more than one line.
            row("wrapping address") << range(1, 6) << none << QString(45, u'址') << yema;
        }
        // yema=0 is tried once, and must print no page numbers.
        QTest::newRow("yema=0") << range(1, 14) << none << address << QStringLiteral("0");
    }

    void every_page_ends_with_its_footer()
    {
        QFETCH(QList<int>, filled);
        QFETCH(QList<int>, wrapping);
        QFETCH(QString, address);
        QFETCH(QString, yema);
        // Only "1" turns page numbers on; "0" and a missing key both mean none.
        const bool numbered = yema == QLatin1String("1");

        // Set.ini is written before composing, so this row's footer lines and yema are what the
        // composer uses.
        QString set_ini = QStringLiteral("[fenye]\nhang1=") + hang1 + QStringLiteral("\nhang2=") + hang2 + u'\n';
        if (!yema.isEmpty())
            set_ini += QStringLiteral("yema=") + yema + u'\n';
        QVERIFY(test_support::write_set_ini(home->path(), set_ini));

        MemoryForm form;
        form.set_text({Field::StartYear}, QStringLiteral("2026"));
        form.set_text({Field::StartMonth}, QStringLiteral("7"));
        form.set_text({Field::StartDay}, QStringLiteral("13"));
        form.set_text({Field::Name}, QStringLiteral("张三"));
        form.set_text({Field::WorkUnit}, QStringLiteral("长春市宏达建筑工程有限公司"));
        form.set_text({Field::Address}, address);
        for (int k : filled) {
            form.set_text({Field::Question, k}, question(k));
            form.set_text({Field::Answer, k}, answer(k));
        }
        for (int k : wrapping) // 2 lines, the last one 3
            form.set_text({Field::Answer, k}, QStringLiteral("答：") + QString(k == wrapping.last() ? 70 : 40, u'很'));

        // The PDF and the .doc are written from the same composed document, so their page counts
        // can be compared.
        office::WordProcessorLink link;
        compose_transcript(form, link, TemplateWrites::Skip);
        // The data tag becomes the file name: "5 questions, numbered" gives
        // "5_questions_numbered", "yema=0" gives "yema_0".
        const QString name =
            QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_').remove(u',').replace(u'=', u'_');
        const QString rendered = out.filePath(name + QStringLiteral(".pdf"));
        const QString doc = out.filePath(name + QStringLiteral(".doc"));
        QVERIFY(link.export_document(rendered));
        QVERIFY(link.save_document_as(doc));

        // Each case reprints into its own directory.
        const QString reprinted_dir = out.filePath(name);
        QVERIFY(QDir().mkpath(reprinted_dir));
        // A failed conversion becomes an empty path and fails the QVERIFY below.
        const QString reprinted =
            office::convert(office::locate_soffice(), doc, QStringLiteral("pdf"), reprinted_dir).value_or(QString());
        QVERIFY(!reprinted.isEmpty());

        const QString rendered_fault = check_pages(rendered, numbered);
        QVERIFY2(rendered_fault.isEmpty(), qPrintable(QStringLiteral("rendered: ") + rendered_fault));
        const QString reprinted_fault = check_pages(reprinted, numbered);
        QVERIFY2(reprinted_fault.isEmpty(), qPrintable(QStringLiteral("saved .doc: ") + reprinted_fault));
        // Reprinting the .doc must give as many pages as the first rendering.
        QCOMPARE(test_support::pdf_pages(reprinted), test_support::pdf_pages(rendered));
    }

    void saved_doc_keeps_the_page_setup_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::newRow("plain") << false;
        QTest::newRow("numbered") << true;
    }

    // Read back from the .doc (through LibreOffice's Word 2007 export, whose
    // page setup is written as Word's own numbers). The page numbers are
    // Word's PAGE and NUMPAGES fields, which count again when the .doc is
    // edited.
    void saved_doc_keeps_the_page_setup()
    {
        QFETCH(bool, numbered);
        // Without numbers Set.ini holds only the [fenye] header, so yema is missing.
        QVERIFY(test_support::write_set_ini(
            home->path(), numbered ? QStringLiteral("[fenye]\nyema=1\n") : QStringLiteral("[fenye]\n")));
        MemoryForm form;
        // One question is enough: the page setup does not depend on how much is filled.
        form.set_text({Field::Question, 1}, question(1));
        office::WordProcessorLink link;
        compose_transcript(form, link, TemplateWrites::Skip);
        const QString name = QStringLiteral("setup_") + QString::fromUtf8(QTest::currentDataTag());
        const QString doc = out.filePath(name + QStringLiteral(".doc"));
        QVERIFY(link.save_document_as(doc));
        const QString docx_dir = out.filePath(name);
        QVERIFY(QDir().mkpath(docx_dir));
        // Converting to .docx exposes the page setup as Word XML in word/document.xml.
        const QString docx =
            office::convert(office::locate_soffice(), doc, QStringLiteral("docx"), docx_dir).value_or(QString());
        QVERIFY(!docx.isEmpty());
        const QString xml = test_support::run_program(
            QStringLiteral("unzip"), {QStringLiteral("-p"), docx, QStringLiteral("word/document.xml")});
        // Reads the first w:element carrying w:key as an integer; a missing one gives 0 and fails
        // the comparison.
        auto attribute = [&xml](const QString &element, const QString &key) {
            const QRegularExpression re(QStringLiteral("<w:%1 [^>]*w:%2=\"(\\d+)\"").arg(element, key));
            return re.match(xml).captured(1).toInt();
        };
        // A4 in twips (210 × 297 mm); the 1134 bottom margin is the 56.7 pt above, and the 312
        // line pitch is the 15.6 pt grid, half of line_pt.
        QCOMPARE(attribute(QStringLiteral("pgSz"), QStringLiteral("w")), 11906);
        QCOMPARE(attribute(QStringLiteral("pgSz"), QStringLiteral("h")), 16838);
        QCOMPARE(attribute(QStringLiteral("pgMar"), QStringLiteral("top")), 1474);
        QCOMPARE(attribute(QStringLiteral("pgMar"), QStringLiteral("bottom")), 1134);
        QCOMPARE(attribute(QStringLiteral("pgMar"), QStringLiteral("left")), 1361);
        QCOMPARE(attribute(QStringLiteral("pgMar"), QStringLiteral("right")), 1134);
        QCOMPARE(attribute(QStringLiteral("pgMar"), QStringLiteral("header")), 851);
        QCOMPARE(attribute(QStringLiteral("pgMar"), QStringLiteral("footer")), 992);
        QCOMPARE(attribute(QStringLiteral("docGrid"), QStringLiteral("linePitch")), 312);

        // With the wildcard, unzip -p prints every header part one after another.
        const QString header = test_support::run_program(
            QStringLiteral("unzip"), {QStringLiteral("-p"), docx, QStringLiteral("word/header*.xml")});
        // Fields appear either as instrText runs or as simple fields with w:instr; \b keeps PAGE
        // from matching a longer field name that starts with it.
        static const QRegularExpression page_field(QStringLiteral("(instrText[^>]*>|w:instr=\")\\s*PAGE\\b"));
        static const QRegularExpression count_field(QStringLiteral("(instrText[^>]*>|w:instr=\")\\s*NUMPAGES\\b"));
        QCOMPARE(page_field.match(header).hasMatch(), numbered);
        QCOMPARE(count_field.match(header).hasMatch(), numbered);
        // "第" appears in the header only when page numbers are printed.
        QCOMPARE(header.contains(QStringLiteral("第")), numbered);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestPages)
#include "test_pages.moc"
