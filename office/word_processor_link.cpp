#include "word_processor_link.h"

#include "gbk.h"
#include "init_resources.h"
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

// A conversion of a long transcript takes a few seconds; a LibreOffice that
// hangs must not hold the program for ever.
constexpr int kSofficeTimeoutMs = 120000;
constexpr int kLpTimeoutMs = 60000;

const QString kBlankDoc = QStringLiteral(":/office/Doc.doc");
const QString kBlankFodt = QStringLiteral(":/office/blank.fodt");

void ensure_resources()
{
    if (!QFile::exists(kBlankDoc))
        init_resources();
}

QByteArray resource_bytes(const QString &name)
{
    ensure_resources();
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool is_executable_file(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

// Our own LibreOffice profile: a user's running LibreOffice (default
// profile) would otherwise take the call over its pipe and keep it.
QString profile_url()
{
    return QUrl::fromLocalFile(paths::cache_dir() + QStringLiteral("/lo-profile"))
        .toString(QUrl::FullyEncoded);
}

// 宋体 (SimSun) is the document's Chinese face. Where it is not installed,
// LibreOffice would fall back to a sans face; a Song (serif) face looks like
// the printed form. The machine's own fonts and settings stay as they are:
// this only adds a fallback for the two names.
QString fontconfig_file()
{
    const QString path = paths::cache_dir() + QStringLiteral("/fonts.conf");
    QString base = qEnvironmentVariable("FONTCONFIG_FILE");
    if (base.isEmpty() || base == path)
        base = QStringLiteral("/etc/fonts/fonts.conf");
    QByteArray conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n  <include ignore_missing=\"yes\">"
        + base.toHtmlEscaped().toUtf8() + "</include>\n";
    for (const char *family : {"宋体", "SimSun"}) {
        conf += QByteArray("  <alias binding=\"same\"><family>") + family
            + "</family><accept><family>Noto Serif CJK SC</family><family>AR PL UMing CN</family>"
              "</accept></alias>\n";
    }
    conf += "</fontconfig>\n";
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != conf) {
        existing.close();
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(conf);
            f.commit();
        }
    }
    return path;
}

QProcessEnvironment soffice_environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), fontconfig_file());
    return env;
}

// Runs a headless soffice with the private profile, bounded. soffice starts
// soffice.bin as a child: it gets its own session so that a timeout can end
// the whole group.
bool run_soffice(const QString &soffice, const QStringList &args)
{
    if (soffice.isEmpty())
        return false;
    QProcess p;
    p.setProgram(soffice);
    p.setArguments(QStringList{QStringLiteral("--headless"), QStringLiteral("--invisible"),
                               QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                               QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                               QStringLiteral("-env:UserInstallation=") + profile_url()}
                   + args);
    p.setProcessEnvironment(soffice_environment());
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    if (!p.waitForStarted(10000))
        return false;
    if (!p.waitForFinished(kSofficeTimeoutMs)) {
        ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Converts input into out_dir with the given --convert-to target and
// returns the file it wrote there ("" on failure). soffice exits 0 even
// when it could not load the input, so the output file is the proof.
QString convert(const QString &soffice, const QString &input, const QString &target,
                const QString &out_dir)
{
    if (!run_soffice(soffice, {QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"),
                               out_dir, input}))
        return {};
    const QString ext = target.section(QLatin1Char(':'), 0, 0);
    const QFileInfoList out = QDir(out_dir).entryInfoList({QStringLiteral("*.") + ext}, QDir::Files);
    if (out.size() != 1 || out.first().size() == 0)
        return {};
    return out.first().absoluteFilePath();
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

bool copy_over(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return write_file(to, in.readAll());
}

// Hands a PDF to the default CUPS printer. lp says whether the job was
// taken; soffice -p would exit 0 even without a printer.
bool print_pdf(const QString &pdf, const QString &title)
{
    QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty() && is_executable_file(QStringLiteral("/usr/bin/lp")))
        lp = QStringLiteral("/usr/bin/lp");
    if (lp.isEmpty())
        return false;
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    // A4 paper, as the transcript's own page.
    p.start(lp, {QStringLiteral("-t"), title, QStringLiteral("-o"), QStringLiteral("media=A4"),
                 QStringLiteral("--"), pdf});
    if (!p.waitForStarted(10000))
        return false;
    if (!p.waitForFinished(kLpTimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString odf_alignment(int alignment)
{
    switch (alignment) {
    case 0: return QStringLiteral("start");
    case 1: return QStringLiteral("center");
    case 2: return QStringLiteral("end");
    default: return QStringLiteral("justify");
    }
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
    int alignment = 3;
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

// The form pads its lines with blanks counted as half an em each, the width
// of a 宋体 blank; a Latin font's blank is about a quarter em. Blanks get
// the difference as letter spacing, so padded lines reach the width they
// were counted for, in LibreOffice and in Word alike.
QString text_properties(double size, bool bold, bool underline, bool blanks = false)
{
    QString p = QStringLiteral("<style:text-properties fo:font-size=\"%1\" style:font-size-asian=\"%1\" "
                               "style:font-size-complex=\"%1\"")
                    .arg(pt(size));
    if (blanks)
        p += QStringLiteral(" fo:letter-spacing=\"%1\"").arg(pt(size / 4));
    if (bold)
        p += QStringLiteral(" fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" "
                            "style:font-weight-complex=\"bold\"");
    if (underline)
        p += QStringLiteral(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
                            "style:text-underline-color=\"font-color\" style:text-underline-mode=\"continuous\"");
    return p + QStringLiteral("/>");
}

QString text_file_kind(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

QByteArray WordProcessorLink::flat_odt(const QList<TypedRun> &runs, const TypedRun &state)
{
    QByteArray doc = resource_bytes(kBlankFodt);
    const QByteArray styles_end = "</office:automatic-styles>";
    const QByteArray text_begin = "<office:text>";
    const QByteArray text_end = "</office:text>";
    const qsizetype s_at = doc.indexOf(styles_end);
    const qsizetype tb_at = doc.indexOf(text_begin);
    const qsizetype te_at = doc.indexOf(text_end);
    if (s_at < 0 || tb_at < 0 || te_at < tb_at || s_at > tb_at)
        return {};

    QString styles;
    QString body;
    QHash<QString, QString> text_styles; // properties -> name
    QHash<QString, QString> para_styles;
    auto style_name = [&styles](QHash<QString, QString> &table, const QString &props,
                                const QString &prefix, const QString &family,
                                const QString &extra) {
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
                                        p.page_break_before ? QStringLiteral(" fo:break-before=\"page\"")
                                                            : QString())
                               + text_properties(p.mark_size, p.mark_bold, false);
        const QString pname = style_name(para_styles, pprops, QStringLiteral("P"),
                                         QStringLiteral("paragraph"),
                                         QStringLiteral(" style:parent-style-name=\"Standard\""));
        body += QStringLiteral("<text:p text:style-name=\"%1\">").arg(pname);
        for (const Piece &piece : p.pieces) {
            const TypedRun &run = runs[piece.run];
            for (const QStringView part : blank_and_text_parts(piece.text)) {
                const bool blanks = part.front() == QLatin1Char(' ');
                const QString tname = style_name(
                    text_styles, text_properties(run.font_size, run.bold, run.underline, blanks),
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
    out += doc.mid(s_at, tb_at + text_begin.size() - s_at);
    out += '\n';
    out += body.toUtf8();
    out += doc.mid(te_at);
    return out;
}

struct WordProcessorLink::Impl
{
    enum class Kind { None, Typed, File };

    QList<TypedRun> typed;
    TypedRun state;
    bool open = false;
    Kind kind = Kind::None;
    QString path;
    QString soffice;
    bool visible = false;

    QString office()
    {
        if (soffice.isEmpty() || !is_executable_file(soffice))
            soffice = WordProcessorLink::locate();
        return soffice;
    }

    // The active document as a file LibreOffice reads: the typed runs as a
    // flat ODT in tmp, a plain-text file as the same kind of document (read
    // as GBK or UTF-8), any other opened file as it is.
    QString source_in(const QTemporaryDir &tmp)
    {
        if (kind == Kind::File && !typed.isEmpty())
            return {}; // typing into a user's file is not kept: refuse rather than drop it
        if (kind == Kind::File && text_file_kind(path) != QLatin1String("txt"))
            return path;
        QList<TypedRun> runs = typed;
        TypedRun end = state;
        if (kind == Kind::File) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return {};
            TypedRun plain;
            plain.alignment = 0;
            plain.text = gbk::decode_file_text(f.readAll());
            runs = {plain};
            end = plain;
        }
        const QByteArray xml = WordProcessorLink::flat_odt(runs, end);
        const QString file = tmp.filePath(QStringLiteral("document.fodt"));
        if (xml.isEmpty() || !write_file(file, xml))
            return {};
        return file;
    }

    // Converts the active document; returns the converted file inside tmp.
    QString convert_to(const QTemporaryDir &tmp, const QString &target)
    {
        if (!open || !tmp.isValid())
            return {};
        const QString sof = office();
        const QString src = source_in(tmp);
        if (sof.isEmpty() || src.isEmpty())
            return {};
        const QString out_dir = tmp.filePath(QStringLiteral("out"));
        if (!QDir().mkpath(out_dir))
            return {};
        return convert(sof, src, target, out_dir);
    }
};

WordProcessorLink::WordProcessorLink() : d(new Impl) {}
WordProcessorLink::~WordProcessorLink() { delete d; }

QString WordProcessorLink::locate()
{
    if (qEnvironmentVariableIsSet("SCRIVEL_SOFFICE")) {
        const QString path = qEnvironmentVariable("SCRIVEL_SOFFICE");
        return is_executable_file(path) ? QFileInfo(path).absoluteFilePath() : QString();
    }
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    QStringList candidates{QStringLiteral("/usr/lib/libreoffice/program/soffice"),
                           QStringLiteral("/usr/local/lib/libreoffice/program/soffice"),
                           QStringLiteral("/usr/lib64/libreoffice/program/soffice")};
    // Packages from libreoffice.org install as /opt/libreofficeX.Y: newest first.
    QStringList opt = QDir(QStringLiteral("/opt"))
                          .entryList({QStringLiteral("libreoffice*")}, QDir::Dirs, QDir::Name);
    std::reverse(opt.begin(), opt.end());
    for (const QString &dir : opt)
        candidates << QStringLiteral("/opt/") + dir + QStringLiteral("/program/soffice");
    candidates << QStringLiteral("/snap/bin/libreoffice");
    for (const QString &c : candidates)
        if (is_executable_file(c))
            return c;
    return {};
}

void WordProcessorLink::create_application()
{
    d->soffice = locate();
}

void WordProcessorLink::attach_documents() {}

void WordProcessorLink::open_document(const QString &path)
{
    d->typed.clear();
    d->state = TypedRun{};
    d->open = false;
    d->kind = Impl::Kind::None;
    d->path = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return; // like a failed Open: later calls act on nothing
    const QByteArray blank = resource_bytes(kBlankDoc);
    const bool is_blank = !blank.isEmpty() && f.size() == blank.size() && f.readAll() == blank;
    d->kind = is_blank ? Impl::Kind::Typed : Impl::Kind::File;
    d->open = true;
}

void WordProcessorLink::set_application_visible(bool visible) { d->visible = visible; }
void WordProcessorLink::set_paragraph_alignment(int alignment) { d->state.alignment = alignment; }
void WordProcessorLink::set_font_size(double points) { d->state.font_size = points; }
void WordProcessorLink::set_bold(int on) { d->state.bold = on != 0; }
void WordProcessorLink::set_underline(int on) { d->state.underline = on != 0; }

void WordProcessorLink::type_text(const QString &text)
{
    if (!d->open)
        return;
    TypedRun run = d->state;
    run.text = text;
    d->typed.append(run);
}

bool WordProcessorLink::save_document_as(const QString &path)
{
    QTemporaryDir tmp;
    const QString out = d->convert_to(tmp, QStringLiteral("doc:MS Word 97"));
    return !out.isEmpty() && copy_over(out, path);
}

bool WordProcessorLink::export_document(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    QString target;
    if (ext == QLatin1String("doc"))
        target = QStringLiteral("doc:MS Word 97");
    else if (ext == QLatin1String("pdf"))
        target = d->kind == Impl::Kind::File && text_file_kind(d->path) != QLatin1String("txt")
                     ? QStringLiteral("pdf") // LibreOffice picks the export filter for the file's kind
                     : QStringLiteral("pdf:writer_pdf_Export");
    else
        return false;
    QTemporaryDir tmp;
    const QString out = d->convert_to(tmp, target);
    return !out.isEmpty() && copy_over(out, path);
}

bool WordProcessorLink::print_document()
{
    QTemporaryDir tmp;
    const bool writer = d->kind == Impl::Kind::Typed || text_file_kind(d->path) == QLatin1String("txt");
    const QString pdf = d->convert_to(tmp, writer ? QStringLiteral("pdf:writer_pdf_Export")
                                                  : QStringLiteral("pdf"));
    if (pdf.isEmpty())
        return false;
    return print_pdf(pdf, QFileInfo(d->path).fileName());
}

void WordProcessorLink::close_document()
{
    // Unsaved typing is discarded; nothing asks.
    d->open = false;
    d->kind = Impl::Kind::None;
    d->typed.clear();
    d->state = TypedRun{};
}

void WordProcessorLink::quit_application()
{
    // Every soffice call has ended with its command; only the document goes.
    close_document();
    d->soffice.clear();
}

const QList<TypedRun> &WordProcessorLink::typed() const { return d->typed; }

bool WordProcessorLink::write_blank_document(const QString &path)
{
    const QByteArray bytes = resource_bytes(kBlankDoc);
    return !bytes.isEmpty() && write_file(path, bytes);
}

bool WordProcessorLink::open_for_preview(const QString &soffice, const QString &path)
{
    if (!is_executable_file(soffice) || !QFileInfo(path).isFile())
        return false;
    // startDetached returns once the program is running (exec succeeded);
    // the window comes up on its own and is not waited for. The same fonts as
    // the printout.
    QProcess p;
    p.setProgram(soffice);
    p.setArguments({QFileInfo(path).absoluteFilePath()});
    p.setProcessEnvironment(soffice_environment());
    return p.startDetached();
}

bool WordProcessorLink::start_writer()
{
    const QString soffice = locate();
    return !soffice.isEmpty() && QProcess::startDetached(soffice, {QStringLiteral("--writer")});
}

bool WordProcessorLink::start_calc()
{
    const QString soffice = locate();
    return !soffice.isEmpty() && QProcess::startDetached(soffice, {QStringLiteral("--calc")});
}
