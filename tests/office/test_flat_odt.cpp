// The flat ODT the typed runs become, read back as XML: no LibreOffice.
#include "office/flat_odt.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QtTest>

using namespace office;

namespace {

// One paragraph as a reader of the XML sees it.
struct Para
{
    QString align;     // fo:text-align of its style
    bool page_break;   // fo:break-before="page"
    QString mark_size; // font size of the paragraph's own text properties
    QString text;      // blanks expanded, tabs as \t, line breaks as \n
    QStringList spans; // "size|bold|underline|spaced" of each span, in order

    // The defaulted equality compares all five fields, which is why paragraphs() clears spans
    // before comparing.
    friend bool operator==(const Para &, const Para &) = default;
};

// Collects what read() finds: any XML error, the page layout summary, and the body paragraphs in
// document order.
struct Doc
{
    QString error;
    QString page_layout; // attributes of the page layout, as a check of the setup
    QList<Para> paras;
};

// Walks the XML once. Each paragraph or span looks its style up in the two hashes at the moment it
// is met. A style defined later in the file would therefore read as empty attributes.
Doc read(const QByteArray &xml)
{
    Doc doc;
    // Both hashes are keyed by style name, and a later element for the same style overwrites the
    // earlier one. operator[] on an unknown name inserts and returns empty attributes.
    QHash<QString, QXmlStreamAttributes> paragraph_props, text_props;
    QXmlStreamReader r(xml);
    // Name of the style:style element being read; the property elements inside it are filed under
    // this name.
    QString style;
    // Points into doc.paras while inside a body paragraph and is null otherwise. Characters,
    // blanks, tabs, line breaks and spans are recorded only while it is set.
    Para *para = nullptr;
    QString span_style;
    while (!r.atEnd()) {
        r.readNext();
        // Matching uses the qualified name, so it depends on the writer using the text:, style:
        // and fo: prefixes.
        const QStringView name = r.qualifiedName();
        if (r.isStartElement()) {
            const QXmlStreamAttributes a = r.attributes();
            if (name == u"style:style")
                style = a.value(QLatin1StringView("style:name")).toString();
            else if (name == u"style:paragraph-properties")
                paragraph_props[style] = a;
            else if (name == u"style:text-properties")
                text_props[style] = a;
            else if (name == u"style:page-layout-properties")
                doc.page_layout = a.value(QLatin1StringView("fo:page-width")).toString() + u' '
                    + a.value(QLatin1StringView("fo:margin-left")).toString() + u' '
                    + a.value(QLatin1StringView("style:layout-grid-base-height")).toString();
            else if (name == u"text:p" && r.namespaceUri() == u"urn:oasis:names:tc:opendocument:xmlns:text:1.0"
                     && !a.value(QLatin1StringView("text:style-name")).startsWith(u"Header")
                     && !a.value(QLatin1StringView("text:style-name")).startsWith(u"Footer")) {
                // Reaching this point means the paragraph is in the text namespace and has no
                // Header or Footer style. That keeps header text out of paras, so a header never
                // changes them. Align, break and mark size come from the paragraph style's own
                // properties.
                const QString s = a.value(QLatin1StringView("text:style-name")).toString();
                Para p;
                p.align = paragraph_props[s].value(QLatin1StringView("fo:text-align")).toString();
                p.page_break = paragraph_props[s].value(QLatin1StringView("fo:break-before")) == u"page";
                p.mark_size = text_props[s].value(QLatin1StringView("fo:font-size")).toString();
                doc.paras.append(p);
                // The address is taken after appending, so para points at the paragraph just
                // added.
                para = &doc.paras.last();
            } else if (name == u"text:span" && para) {
                // Builds size|bold|underline|spacing from the span's text style, with empty parts
                // where a property is absent. For example, a 22 pt bold span gives "22pt|b||" and
                // underlined, letter-spaced blanks give "14pt||u|s". A fifth part, the font name,
                // is added only when the style names one, as in "14pt||u|s|宋体".
                const QXmlStreamAttributes &t = text_props[a.value(QLatin1StringView("text:style-name")).toString()];
                QStringList parts{t.value(QLatin1StringView("fo:font-size")).toString()};
                parts << (t.value(QLatin1StringView("fo:font-weight")) == u"bold" ? QStringLiteral("b") : QString());
                parts << (t.hasAttribute(QLatin1StringView("style:text-underline-style")) ? QStringLiteral("u")
                                                                                          : QString());
                parts << (t.hasAttribute(QLatin1StringView("fo:letter-spacing")) ? QStringLiteral("s") : QString());
                if (t.hasAttribute(QLatin1StringView("style:font-name")))
                    parts << t.value(QLatin1StringView("style:font-name")).toString();
                para->spans << parts.join(u'|');
            } else if (name == u"text:s" && para) {
                // text:s with text:c="3" adds three spaces, so runs of blanks read back as plain
                // spaces.
                para->text += QString(a.value(QLatin1StringView("text:c")).toInt(), u' ');
            } else if (name == u"text:tab" && para) {
                para->text += u'\t';
            } else if (name == u"text:line-break" && para) {
                para->text += u'\n';
            }
        } else if (r.isCharacters() && para) {
            // Character data, including text inside spans, is appended as the reader delivers it,
            // with entities already unescaped.
            para->text += r.text();
        } else if (r.isEndElement() && name == u"text:p") {
            // Cleared at the paragraph's end, so text between paragraphs or in later header and
            // footer elements never lands in the last body paragraph.
            para = nullptr;
        }
    }
    // A malformed document stops the loop at the error, and the message is kept so each test can
    // print it.
    if (r.hasError())
        doc.error = r.errorString();
    return doc;
}

// Builds a run at 14 pt, left-aligned by default; bold and underline stay as TypedRun{} has them.
TypedRun run(const QString &text, double size = 14, Alignment alignment = Alignment::Left)
{
    TypedRun r;
    r.text = text;
    r.font_size = size;
    r.alignment = alignment;
    return r;
}

} // namespace

class TestFlatOdt : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs typed runs with the paragraphs expected back, spans ignored. A paragraph
    // takes the alignment and size in force at its mark. In the first row, 正文 is typed at 14 pt
    // left, but the mark closing it comes from the centred 22 pt run, so it reads center and 22pt.
    // In every row, the paragraph after the last mark reads justify and 10.5pt.
    void paragraphs_data()
    {
        QTest::addColumn<QList<TypedRun>>("runs");
        QTest::addColumn<QList<Para>>("expected");

        TypedRun centred = run(QStringLiteral("标题\r\n"), 22, Alignment::Center);
        QTest::newRow("paragraph takes the alignment and size in force at its mark")
            << QList<TypedRun>{run(QStringLiteral("正文")), centred}
            << QList<Para>{{QStringLiteral("center"), false, QStringLiteral("22pt"), QStringLiteral("正文标题"), {}},
                           {QStringLiteral("justify"), false, QStringLiteral("10.5pt"), QString(), {}}};
        // "a\r\nb\nc\rd" holds three marks, so a, b and c become full paragraphs and d is left in
        // the trailing one.
        QTest::newRow("CR LF, LF and CR each end one paragraph")
            << QList<TypedRun>{run(QStringLiteral("a\r\nb\nc\rd"))}
            << QList<Para>{{QStringLiteral("start"), false, QStringLiteral("14pt"), QStringLiteral("a"), {}},
                           {QStringLiteral("start"), false, QStringLiteral("14pt"), QStringLiteral("b"), {}},
                           {QStringLiteral("start"), false, QStringLiteral("14pt"), QStringLiteral("c"), {}},
                           {QStringLiteral("justify"), false, QStringLiteral("10.5pt"), QStringLiteral("d"), {}}};
        // Text is compared exactly: two leading, two doubled and three trailing blanks must come
        // back in the same counts.
        QTest::newRow("blanks survive: leading, doubled, trailing")
            << QList<TypedRun>{run(QStringLiteral("  问：  你好   \r\n"))}
            << QList<Para>{
                   {QStringLiteral("start"), false, QStringLiteral("14pt"), QStringLiteral("  问：  你好   "), {}},
                   {QStringLiteral("justify"), false, QStringLiteral("10.5pt"), QString(), {}}};
        // The \f run adds no paragraph of its own. Its only effect is the break flag on the
        // paragraph after it.
        QTest::newRow("page break starts the next paragraph on a new page")
            << QList<TypedRun>{run(QStringLiteral("页一\r\n")), run(QStringLiteral("\f")),
                               run(QStringLiteral("页二\r\n"))}
            << QList<Para>{{QStringLiteral("start"), false, QStringLiteral("14pt"), QStringLiteral("页一"), {}},
                           {QStringLiteral("start"), true, QStringLiteral("14pt"), QStringLiteral("页二"), {}},
                           {QStringLiteral("justify"), false, QStringLiteral("10.5pt"), QString(), {}}};
        // 前 ends at the \f and 后 begins the trailing paragraph with its break flag set, so two
        // paragraphs result.
        QTest::newRow("page break inside a line splits it")
            << QList<TypedRun>{run(QStringLiteral("前\f后"))}
            << QList<Para>{{QStringLiteral("start"), false, QStringLiteral("14pt"), QStringLiteral("前"), {}},
                           {QStringLiteral("justify"), true, QStringLiteral("10.5pt"), QStringLiteral("后"), {}}};
        // <, > and & come back as characters once the reader unescapes them, the tab stays a tab,
        // \v reads back as \n, and ]]> survives. The 0x01 and 0xFFFF characters are absent from
        // the expected text. With no mark, everything sits in the trailing justify paragraph.
        QTest::newRow("markup characters, tab and line break are text; other controls dropped")
            << QList<TypedRun>{run(QStringLiteral("a<b>&c\td\ve") + QChar(0x01) + QChar(0xFFFF)
                                   + QStringLiteral("]]>"))}
            << QList<Para>{
                   {QStringLiteral("justify"), false, QStringLiteral("10.5pt"), QStringLiteral("a<b>&c\td\ne]]>"), {}}};
    }

    void paragraphs()
    {
        QFETCH(QList<TypedRun>, runs);
        QFETCH(QList<Para>, expected);
        // Parsing must succeed before anything is compared, and the error text goes into the
        // failure message.
        const Doc doc = read(flat_odt(runs, TypedRun{}));
        QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
        QCOMPARE(doc.paras.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            Para got = doc.paras[i];
            got.spans.clear(); // formatting of spans: see spans_carry_the_formatting
            // On a mismatch the message shows the index, alignment, break, size and text of the
            // paragraph that came back.
            QVERIFY2(got == expected[i],
                     qPrintable(QStringLiteral("paragraph %1: %2|%3|%4|%5")
                                    .arg(i)
                                    .arg(got.align, got.page_break ? QStringLiteral("break") : QString(), got.mark_size,
                                         got.text)));
        }
    }

    // Each run keeps its size, bold and underline; blanks get the letter
    // spacing that makes them as wide as a 宋体 blank.
    void spans_carry_the_formatting()
    {
        // Two runs give three spans: the bold title, the underlined 值, and the underlined trailing
        // blanks, which split off into a span of their own that adds letter spacing.
        TypedRun bold = run(QStringLiteral("标题"), 22);
        bold.bold = true;
        TypedRun ruled = run(QStringLiteral("值  "), 14);
        ruled.underline = true;
        const Doc doc = read(flat_odt({bold, ruled}, TypedRun{}));
        QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
        QCOMPARE(doc.paras.size(), 1);
        QCOMPARE(doc.paras[0].text, QStringLiteral("标题值  "));
        QCOMPARE(doc.paras[0].spans,
                 (QStringList{QStringLiteral("22pt|b||"), QStringLiteral("14pt||u|"), QStringLiteral("14pt||u|s")}));
    }

    // A line of blanks alone (a ruled line, an empty answer) sets them in
    // 宋体: in the Latin face such a line is lower than the lines with
    // Chinese, and the saved .doc printed it at half height.
    void blank_lines_are_set_in_the_chinese_face()
    {
        // A line of 69 blanks and its mark is all blanks, so its span names a font. The answer
        // line has text before its 66 blanks, so it keeps a plain underlined span plus a spaced
        // span without a font name.
        TypedRun ruled = run(QString(69, u' ') + QStringLiteral("\r\n"), 14);
        ruled.underline = true;
        TypedRun answer = run(QStringLiteral("答：是。") + QString(66, u' ') + QStringLiteral("\r\n"), 14);
        answer.underline = true;
        const Doc doc = read(flat_odt({ruled, answer}, TypedRun{}));
        QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
        // Two marks give two paragraphs plus the trailing one.
        QCOMPARE(doc.paras.size(), 3);
        QCOMPARE(doc.paras[0].text, QString(69, u' '));
        QCOMPARE(doc.paras[0].spans, QStringList{QStringLiteral("14pt||u|s|宋体")});
        QCOMPARE(doc.paras[1].spans, (QStringList{QStringLiteral("14pt||u|"), QStringLiteral("14pt||u|s")}));
    }

    // The typed document sits on the page setup of the blank document, and
    // one style serves every run of the same formatting.
    void keeps_the_page_setup_and_shares_styles()
    {
        QList<TypedRun> runs;
        // Fifty runs with identical formatting that differ only in text, to show that style
        // sharing does not depend on the run count.
        for (int i = 0; i < 50; ++i)
            runs << run(QStringLiteral("行%1\r\n").arg(i));
        const QByteArray xml = flat_odt(runs, TypedRun{});
        const Doc doc = read(xml);
        QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
        // Page width, left margin and grid height from page-layout-properties, joined with spaces.
        QCOMPARE(doc.page_layout, QStringLiteral("210mm 24mm 15.6pt"));
        QCOMPARE(doc.paras.size(), 51);
        // Counts style definitions in the raw XML: a single text style serves all fifty runs.
        QCOMPARE(xml.count("<style:style style:name=\"T"), 1);
        QCOMPARE(xml.count("<style:style style:name=\"P"), 2); // the lines and the last, empty paragraph
    }

    // The header of every page: right-aligned, the page number and the page
    // count as fields, the body as it is without it; empty keeps the blank
    // document's empty header.
    void page_header_holds_the_page_fields()
    {
        const QList<TypedRun> runs{run(QStringLiteral("问：\r\n")), run(QStringLiteral("答：\r\n"))};
        const QByteArray plain = flat_odt(runs, TypedRun{});
        // Passing an empty header text must give byte-identical output to leaving the argument
        // off.
        QCOMPARE(flat_odt(runs, TypedRun{}, QString()), plain);
        const QByteArray numbered = flat_odt(runs, TypedRun{}, QStringLiteral("第 %1 页 共 %2 页 <&>"));
        const Doc doc = read(numbered);
        QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
        // The body paragraphs are the same with and without header text, since read() skips Header
        // and Footer styles.
        QCOMPARE(doc.paras, read(plain).paras);

        // Reads only what lies inside style:header: its visible text with blanks expanded, the
        // alignment of its paragraph style, and each page field with its text:select-page value.
        // Alignments are filed in a hash as style:style elements pass.
        auto header_of = [](const QByteArray &xml) {
            QXmlStreamReader r(xml);
            QHash<QString, QString> align;
            QString style, header, header_align;
            QStringList fields;
            bool in_header = false;
            while (!r.atEnd()) {
                r.readNext();
                const QStringView name = r.qualifiedName();
                if (r.isStartElement()) {
                    const QXmlStreamAttributes a = r.attributes();
                    if (name == u"style:style")
                        style = a.value(QLatin1StringView("style:name")).toString();
                    else if (name == u"style:paragraph-properties")
                        align[style] = a.value(QLatin1StringView("fo:text-align")).toString();
                    else if (name == u"style:header")
                        in_header = true;
                    else if (in_header && name == u"text:p")
                        header_align = align.value(a.value(QLatin1StringView("text:style-name")).toString());
                    else if (in_header && name == u"text:s")
                        header += QString(a.value(QLatin1StringView("text:c")).toInt(), u' ');
                    else if (in_header && (name == u"text:page-number" || name == u"text:page-count"))
                        fields << name.toString() + u' ' + a.value(QLatin1StringView("text:select-page")).toString();
                } else if (r.isCharacters() && in_header) {
                    header += r.text();
                } else if (r.isEndElement() && name == u"style:header") {
                    in_header = false;
                }
            }
            return QStringList{header, header_align, fields.join(u',')};
        };
        // %1 and %2 became page-number and page-count fields, whose shown values are 1 and 1 in
        // this one-page document, and <&> survives as text. The alignment end is right alignment.
        // page-number carries select-page current, while page-count carries none.
        QCOMPARE(header_of(numbered),
                 (QStringList{QStringLiteral("第 1 页 共 1 页 <&>"), QStringLiteral("end"),
                              QStringLiteral("text:page-number current,text:page-count ")}));
        // Without header text the blank document's header yields no text, no alignment and no
        // field.
        QCOMPARE(header_of(plain), (QStringList{QString(), QString(), QString()}));
    }
};

QTEST_GUILESS_MAIN(TestFlatOdt)
#include "test_flat_odt.moc"
