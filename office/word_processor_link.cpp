#include "office/word_processor_link.h"

#include "office/blank_document.h"
#include "office/flat_odt.h"
#include "office/printer_state.h"
#include "office/printing.h"
#include "office/soffice.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace office {

namespace {

QString text_file_kind(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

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
    bool printer_paused = false;

    QString soffice_path()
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
            plain.alignment = Alignment::Left;
            plain.text = gbk::decode_file_text(f.readAll());
            runs = {plain};
            end = plain;
        }
        const QByteArray xml = flat_odt(runs, end);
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
        const QString sof = soffice_path();
        const QString src = source_in(tmp);
        if (sof.isEmpty() || src.isEmpty())
            return {};
        const QString out_dir = tmp.filePath(QStringLiteral("out"));
        if (!QDir().mkpath(out_dir))
            return {};
        return convert(sof, src, target, out_dir);
    }
};

WordProcessorLink::WordProcessorLink() : d(std::make_unique<Impl>()) {}
WordProcessorLink::~WordProcessorLink() = default;

QString WordProcessorLink::locate()
{
    return locate_soffice();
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
    const QByteArray blank = blank_doc_bytes();
    const bool is_blank = !blank.isEmpty() && f.size() == blank.size() && f.readAll() == blank;
    d->kind = is_blank ? Impl::Kind::Typed : Impl::Kind::File;
    d->open = true;
}

void WordProcessorLink::set_application_visible(bool visible) { d->visible = visible; }
void WordProcessorLink::set_paragraph_alignment(Alignment alignment) { d->state.alignment = alignment; }
void WordProcessorLink::set_font_size(double points) { d->state.font_size = points; }
void WordProcessorLink::set_bold(Bold bold) { d->state.bold = bold == Bold::On; }
void WordProcessorLink::set_underline(Underline underline) { d->state.underline = underline == Underline::On; }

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
    // A queued job on a working printer is printed; one on a paused printer
    // would come out whenever it is resumed, so none is sent.
    const PrinterState printer = default_printer_state();
    d->printer_paused = printer == PrinterState::Paused;
    if (printer == PrinterState::Paused || printer == PrinterState::Rejecting || printer == PrinterState::None)
        return false;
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

bool WordProcessorLink::printer_paused() const { return d->printer_paused; }

const QList<TypedRun> &WordProcessorLink::typed() const { return d->typed; }

bool WordProcessorLink::write_blank_document(const QString &path)
{
    return office::write_blank_document(path);
}

bool WordProcessorLink::open_for_preview(const QString &soffice, const QString &path)
{
    return office::open_for_preview(soffice, path);
}

bool WordProcessorLink::shows_windows(const QString &soffice)
{
    return office::has_window_system(soffice);
}

bool WordProcessorLink::start_writer()
{
    return start_soffice_window(QStringLiteral("--writer"));
}

bool WordProcessorLink::start_calc()
{
    return start_soffice_window(QStringLiteral("--calc"));
}

} // namespace office
