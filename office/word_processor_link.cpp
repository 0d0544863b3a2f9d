#include "office/word_processor_link.h"

#include "office/blank_document.h"
#include "office/flat_odt.h"
#include "office/office_log.h"
#include "office/printer_state.h"
#include "office/printing.h"
#include "office/soffice.h"
#include "office/warm_office.h"
#include "platform/gbk.h"
#include "platform/safe_file.h"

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

// A warm conversion answers in well under a second; the bound also covers a
// LibreOffice that is still loading (a save right after the start).
constexpr int kWarmTimeoutMs = 30000;

// Converts through the program's warm office when it keeps one (and starts
// it again when it has ended). Whatever it fails for, a cold run follows:
// what it may have left in out_dir is removed first.
Result<QString> warm_convert(const QString &input, const QString &target, const QString &out_dir)
{
    WarmOffice *warm = WarmOffice::current();
    if (!warm)
        return Failure(QStringLiteral("no warm office"));
    const QString format = target.section(QLatin1Char(':'), 0, 0);
    const QString out = out_dir + u'/' + QFileInfo(input).completeBaseName() + u'.' + format;
    Status converted = warm->start();
    if (converted)
        converted = warm->convert(input, out, format, kWarmTimeoutMs);
    if (!converted) {
        qCInfo(lcOffice).noquote() << "warm conversion failed, converting cold:" << converted.reason();
        QFile::remove(out);
        return converted.failure();
    }
    return out;
}

} // namespace

struct WordProcessorLink::Impl
{
    enum class Kind { None, Typed, File };

    QList<TypedRun> typed;
    TypedRun state;
    QString page_header;
    bool open = false;
    Kind kind = Kind::None;
    QString path;
    QString soffice;
    bool printer_paused = false;

    QString soffice_path()
    {
        if (soffice.isEmpty() || !is_executable_file(soffice))
            soffice = WordProcessorLink::locate();
        return soffice;
    }

    QString failure; // why the last save, export or print failed

    // The active document as a file LibreOffice reads: the typed runs as a
    // flat ODT in tmp, a plain-text file as the same kind of document (read
    // as GBK or UTF-8), any other opened file as it is.
    Result<QString> source_in(const QTemporaryDir &tmp) const
    {
        if (kind == Kind::File && !typed.isEmpty()) // refuse rather than drop the typing
            return Failure(QStringLiteral("text was typed into %1, which keeps its own content").arg(path));
        if (kind == Kind::File && text_file_kind(path) != QLatin1String("txt"))
            return path;
        QList<TypedRun> runs = typed;
        TypedRun end = state;
        if (kind == Kind::File) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return Failure(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
            TypedRun plain;
            plain.alignment = Alignment::Left;
            plain.text = gbk::decode_file_text(f.readAll());
            runs = {plain};
            end = plain;
        }
        const QByteArray xml = flat_odt(runs, end, kind == Kind::Typed ? page_header : QString());
        if (xml.isEmpty())
            return Failure(QStringLiteral("the compiled-in blank document is unusable"));
        const QString file = tmp.filePath(QStringLiteral("document.fodt"));
        // A scratch file of this conversion: no need to wait for the disk.
        safe_file::WriteOptions scratch;
        scratch.sync = false;
        const Status written = safe_file::write(file, xml, scratch);
        if (!written)
            return written.failure();
        return file;
    }

    // Converts the active document; returns the converted file inside tmp.
    Result<QString> convert_to(const QTemporaryDir &tmp, const QString &target)
    {
        if (!open)
            return Failure(QStringLiteral("no document is open"));
        if (!tmp.isValid())
            return Failure(QStringLiteral("no temporary folder: ") + tmp.errorString());
        const QString sof = soffice_path();
        if (sof.isEmpty())
            return Failure(QStringLiteral("LibreOffice (soffice) not found"));
        const Result<QString> src = source_in(tmp);
        if (!src)
            return src;
        const QString out_dir = tmp.filePath(QStringLiteral("out"));
        if (!QDir().mkpath(out_dir))
            return Failure(QStringLiteral("cannot create ") + out_dir);
        if (Result<QString> warm = warm_convert(src.value(), target, out_dir))
            return warm;
        return convert(sof, src.value(), target, out_dir);
    }

    // Keeps and logs the reason of a failed step; the caller answers false.
    bool settle(const Status &status, const char *what)
    {
        failure = status.reason();
        if (!status)
            qCInfo(lcOffice).noquote() << what << "failed:" << failure;
        return status.ok();
    }

    // Converts to target and copies the result over path.
    Status convert_over(const QString &target, const QString &dest)
    {
        QTemporaryDir tmp;
        const Result<QString> out = convert_to(tmp, target);
        if (!out)
            return out.failure();
        return copy_over(out.value(), dest);
    }
};

WordProcessorLink::WordProcessorLink() : d(std::make_unique<Impl>()) {}
WordProcessorLink::~WordProcessorLink() = default;

QString WordProcessorLink::locate()
{
    return locate_soffice();
}

void WordProcessorLink::open_document(const QString &path)
{
    d->typed.clear();
    d->state = TypedRun{};
    d->page_header.clear();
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

void WordProcessorLink::open_blank_document()
{
    d->typed.clear();
    d->state = TypedRun{};
    d->page_header.clear();
    d->path.clear();
    d->kind = Impl::Kind::Typed;
    d->open = true;
}

void WordProcessorLink::set_paragraph_alignment(Alignment alignment)
{
    d->state.alignment = alignment;
}
void WordProcessorLink::set_font_size(double points)
{
    d->state.font_size = points;
}
void WordProcessorLink::set_bold(Bold bold)
{
    d->state.bold = bold == Bold::On;
}
void WordProcessorLink::set_underline(Underline underline)
{
    d->state.underline = underline == Underline::On;
}

void WordProcessorLink::set_page_header(const QString &page_header)
{
    d->page_header = page_header;
}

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
    return d->settle(d->convert_over(QStringLiteral("doc:MS Word 97"), path), "save");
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
        return d->settle(Failure(QStringLiteral("no export to .") + ext), "export");
    return d->settle(d->convert_over(target, path), "export");
}

bool WordProcessorLink::print_document()
{
    // A queued job on a working printer is printed; one on a paused printer
    // would come out whenever it is resumed, so none is sent.
    const PrinterState printer = default_printer_state();
    d->printer_paused = printer == PrinterState::Paused;
    if (printer == PrinterState::Paused)
        return d->settle(Failure(QStringLiteral("the default printer is paused")), "print");
    if (printer == PrinterState::Rejecting)
        return d->settle(Failure(QStringLiteral("the default printer accepts no jobs")), "print");
    if (printer == PrinterState::None)
        return d->settle(Failure(QStringLiteral("there is no default printer")), "print");
    QTemporaryDir tmp;
    const bool writer = d->kind == Impl::Kind::Typed || text_file_kind(d->path) == QLatin1String("txt");
    const Result<QString> pdf =
        d->convert_to(tmp, writer ? QStringLiteral("pdf:writer_pdf_Export") : QStringLiteral("pdf"));
    if (!pdf)
        return d->settle(pdf.failure(), "print");
    return d->settle(print_pdf(pdf.value(), QFileInfo(d->path).fileName()), "print");
}

void WordProcessorLink::close_document()
{
    // Unsaved typing is discarded; nothing asks.
    d->open = false;
    d->kind = Impl::Kind::None;
    d->typed.clear();
    d->state = TypedRun{};
    d->page_header.clear();
}

bool WordProcessorLink::printer_paused() const
{
    return d->printer_paused;
}

const QList<TypedRun> &WordProcessorLink::typed() const
{
    return d->typed;
}

const QString &WordProcessorLink::failure_reason() const
{
    return d->failure;
}

bool WordProcessorLink::write_blank_document(const QString &path)
{
    const Status written = office::write_blank_document(path);
    if (!written)
        qCInfo(lcOffice).noquote() << "blank document:" << written.reason();
    return written.ok();
}

bool WordProcessorLink::open_for_preview(const QString &soffice, const QString &path)
{
    return office::open_for_preview(soffice, path);
}

bool WordProcessorLink::shows_windows(const QString &soffice)
{
    return office::has_window_system(soffice);
}

bool WordProcessorLink::start_window(Module module)
{
    return start_soffice_window(module == Module::Writer ? QStringLiteral("--writer") : QStringLiteral("--calc"));
}

} // namespace office
