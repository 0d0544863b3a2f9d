#include "office/flat_odt.h"

#include "office/blank_document.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <algorithm>

namespace office {

namespace {

QString odf_alignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left: return QStringLiteral("start");
    case Alignment::Center: return QStringLiteral("center");
    case Alignment::Right: return QStringLiteral("end");
    case Alignment::Justify: break;
    }
    return QStringLiteral("justify");
}

QString pt(double size)
{
    return QString::number(size, 'g', 6) + QStringLiteral("pt");
}

// Text content of one piece of a paragraph. Every blank run is written as
// <text:s/>, so that leading, doubled and trailing blanks (the ruled lines)
// survive ODF's white-space collapsing.
void append_text(QString &xml, QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ')) {
            qsizetype n = 1;
            while (i + n < text.size() && text[i + n] == QLatin1Char(' '))
                ++n;
            xml += QStringLiteral("<text:s text:c=\"%1\"/>").arg(n);
            i += n;
            continue;
        }
        switch (c.unicode()) {
        case '&': xml += QStringLiteral("&amp;"); break;
        case '<': xml += QStringLiteral("&lt;"); break;
        case '>': xml += QStringLiteral("&gt;"); break;
        case '\t': xml += QStringLiteral("<text:tab/>"); break;
        case '\v':
        case 0x2028: xml += QStringLiteral("<text:line-break/>"); break;
        case 0xFFFE:
        case 0xFFFF: break;
        default:
            if (c.unicode() >= 0x20)
                xml += c; // other control characters are not allowed in XML
        }
        ++i;
    }
}

struct Piece
{
    QStringView text;
    int run;
};

struct Paragraph
{
    QList<Piece> pieces;
    // Word gives a paragraph the alignment and mark formatting in force when
    // its paragraph mark is typed; the mark decides an empty line's height.
    Alignment alignment = Alignment::Justify;
    double mark_size = 10.5;
    bool mark_bold = false;
    bool page_break_before = false;
};

QList<Paragraph> split_paragraphs(const QList<TypedRun> &runs, const TypedRun &state)
{
    QList<Paragraph> paras(1);
    for (int r = 0; r < runs.size(); ++r) {
        const QString &t = runs[r].text;
        qsizetype start = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == QLatin1Char('\f')) {
                // A page break (Word's character 12): what follows starts a
                // new page, in a paragraph of its own.
                if (i > start)
                    paras.last().pieces.append({QStringView(t).mid(start, i - start), r});
                start = i + 1;
                if (!paras.last().pieces.isEmpty()) {
                    paras.last().alignment = runs[r].alignment;
                    paras.last().mark_size = runs[r].font_size;
                    paras.last().mark_bold = runs[r].bold;
                    paras.append(Paragraph{});
                }
                paras.last().page_break_before = true;
                continue;
            }
            if (t[i] != QLatin1Char('\r') && t[i] != QLatin1Char('\n'))
                continue;
            if (i > start)
                paras.last().pieces.append({QStringView(t).mid(start, i - start), r});
            Paragraph &p = paras.last();
            p.alignment = runs[r].alignment;
            p.mark_size = runs[r].font_size;
            p.mark_bold = runs[r].bold;
            if (t[i] == QLatin1Char('\r') && i + 1 < t.size() && t[i + 1] == QLatin1Char('\n'))
                ++i; // CR LF is one paragraph mark
            start = i + 1;
            paras.append(Paragraph{});
        }
        if (start < t.size())
            paras.last().pieces.append({QStringView(t).mid(start), r});
    }
    // The paragraph at the insertion point takes what is in force now.
    paras.last().alignment = state.alignment;
    paras.last().mark_size = state.font_size;
    paras.last().mark_bold = state.bold;
    return paras;
}

// Splits text into runs of blanks and runs of anything else.
QList<QStringView> blank_and_text_parts(QStringView text)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == QLatin1Char(' ')) != (text[start] == QLatin1Char(' '))) {
            parts.append(text.mid(start, i - start));
            start = i;
        }
    }
    return parts;
}

enum class Blanks { None, InText, Alone };

// The form pads its lines with blanks counted as half an em each, the width
// of a 宋体 blank; a Latin font's blank is about a quarter em. Blanks get
// the difference as letter spacing, so padded lines reach the width they
// were counted for, in LibreOffice and in Word alike.
//
// A line that holds only blanks (a ruled line, an empty answer) would hold
// no Chinese character, and Word and LibreOffice reading a .doc set blanks in
// the Latin face: 14 pt of Times New Roman is a little less than one 15.6 pt
// grid line, where a line with Chinese takes two, so such lines printed at
// half height. Their blanks are set in 宋体, whose line is as high as the
// others.
QString text_properties(double size, bool bold, bool underline, Blanks blanks = Blanks::None)
{
    QString p = QStringLiteral("<style:text-properties fo:font-size=\"%1\" style:font-size-asian=\"%1\" "
                               "style:font-size-complex=\"%1\"")
                    .arg(pt(size));
    if (blanks != Blanks::None)
        p += QStringLiteral(" fo:letter-spacing=\"%1\"").arg(pt(size / 4));
    if (blanks == Blanks::Alone)
        p += QStringLiteral(" style:font-name=\"宋体\"");
    if (bold)
        p += QStringLiteral(" fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" "
                            "style:font-weight-complex=\"bold\"");
    if (underline)
        p += QStringLiteral(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
                            "style:text-underline-color=\"font-color\" style:text-underline-mode=\"continuous\"");
    return p + QStringLiteral("/>");
}

// The header paragraph of every page: "%1" becomes the page-number field and
// "%2" the page-count field, so that LibreOffice and Word count the pages as
// they print them. 10.5 pt off the line grid keeps it within the header's
// spacing: the body starts where it does without it.
const QString header_style_name = QStringLiteral("HeaderPageNumbers");

QString header_style()
{
    return QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\" "
                          "style:parent-style-name=\"Header\"><style:paragraph-properties fo:text-align=\"end\" "
                          "style:snap-to-layout-grid=\"false\"/>")
               .arg(header_style_name)
        + text_properties(10.5, false, false) + QStringLiteral("</style:style>\n");
}

QString header_paragraph(const QString &page_header)
{
    QString xml = QStringLiteral("<text:p text:style-name=\"%1\">").arg(header_style_name);
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < page_header.size(); ++i) {
        if (page_header[i] != u'%' || (page_header[i + 1] != u'1' && page_header[i + 1] != u'2'))
            continue;
        append_text(xml, QStringView(page_header).mid(start, i - start));
        xml += page_header[i + 1] == u'1'
            ? QStringLiteral("<text:page-number text:select-page=\"current\">1</text:page-number>")
            : QStringLiteral("<text:page-count>1</text:page-count>");
        start = i + 2;
        ++i;
    }
    append_text(xml, QStringView(page_header).mid(start));
    return xml + QStringLiteral("</text:p>");
}

} // namespace

QByteArray flat_odt(const QList<TypedRun> &runs, const TypedRun &state, const QString &page_header)
{
    const QByteArray doc = blank_fodt_bytes();
    const QByteArray styles_end = "</office:automatic-styles>";
    const QByteArray text_begin = "<office:text>";
    const QByteArray text_end = "</office:text>";
    const qsizetype s_at = doc.indexOf(styles_end);
    const qsizetype tb_at = doc.indexOf(text_begin);
    const qsizetype te_at = doc.indexOf(text_end);
    if (s_at < 0 || tb_at < 0 || te_at < tb_at || s_at > tb_at)
        return {};
    // The master page's header, between the styles and the text.
    const QByteArray header_begin = "<style:header>";
    const qsizetype hb_at = doc.indexOf(header_begin, s_at);
    const qsizetype he_at = doc.indexOf("</style:header>", s_at);
    if (!page_header.isEmpty() && (hb_at < 0 || he_at < hb_at || he_at > tb_at))
        return {};

    QString styles;
    QString body;
    QHash<QString, QString> text_styles; // properties -> name
    QHash<QString, QString> para_styles;
    auto style_name = [&styles](QHash<QString, QString> &table, const QString &props, const QString &prefix,
                                const QString &family, const QString &extra) {
        auto it = table.constFind(props);
        if (it != table.constEnd())
            return *it;
        const QString name = prefix + QString::number(table.size() + 1);
        table.insert(props, name);
        styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"%2\"%3>%4</style:style>\n")
                      .arg(name, family, extra, props);
        return name;
    };

    for (const Paragraph &p : split_paragraphs(runs, state)) {
        const QString pprops = QStringLiteral("<style:paragraph-properties fo:text-align=\"%1\"%2/>")
                                   .arg(odf_alignment(p.alignment),
                                        p.page_break_before ? QStringLiteral(" fo:break-before=\"page\"") : QString())
            + text_properties(p.mark_size, p.mark_bold, false);
        const QString pname = style_name(para_styles, pprops, QStringLiteral("P"), QStringLiteral("paragraph"),
                                         QStringLiteral(" style:parent-style-name=\"Standard\""));
        body += QStringLiteral("<text:p text:style-name=\"%1\">").arg(pname);
        const bool only_blanks = std::all_of(p.pieces.cbegin(), p.pieces.cend(), [](const Piece &piece) {
            return std::all_of(piece.text.cbegin(), piece.text.cend(), [](QChar c) { return c == QLatin1Char(' '); });
        });
        for (const Piece &piece : p.pieces) {
            const TypedRun &run = runs[piece.run];
            for (const QStringView part : blank_and_text_parts(piece.text)) {
                const Blanks blanks = part.front() != QLatin1Char(' ') ? Blanks::None
                    : only_blanks                                      ? Blanks::Alone
                                                                       : Blanks::InText;
                const QString tname =
                    style_name(text_styles, text_properties(run.font_size, run.bold, run.underline, blanks),
                               QStringLiteral("T"), QStringLiteral("text"), QString());
                body += QStringLiteral("<text:span text:style-name=\"%1\">").arg(tname);
                append_text(body, part);
                body += QStringLiteral("</text:span>");
            }
        }
        body += QStringLiteral("</text:p>\n");
    }

    QByteArray out;
    out.reserve(doc.size() + styles.size() * 2 + body.size() * 2);
    out += doc.left(s_at);
    out += styles.toUtf8();
    if (page_header.isEmpty()) {
        out += doc.mid(s_at, tb_at + text_begin.size() - s_at);
    } else {
        out += header_style().toUtf8();
        out += doc.mid(s_at, hb_at + header_begin.size() - s_at);
        out += header_paragraph(page_header).toUtf8();
        out += doc.mid(he_at, tb_at + text_begin.size() - he_at);
    }
    out += '\n';
    out += body.toUtf8();
    out += doc.mid(te_at);
    return out;
}

} // namespace office
