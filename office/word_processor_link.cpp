#include "word_processor_link.h"

// Typing model only; the LibreOffice side is filled in next.

struct WordProcessorLink::Impl
{
    QList<TypedRun> typed;
    TypedRun state;
    bool open = false;
    QString path;
};

WordProcessorLink::WordProcessorLink() : d(new Impl) {}
WordProcessorLink::~WordProcessorLink() { delete d; }

QString WordProcessorLink::locate() { return QString(); }
void WordProcessorLink::create_application() {}
void WordProcessorLink::attach_documents() {}
void WordProcessorLink::open_document(const QString &path)
{
    d->typed.clear();
    d->state = TypedRun{};
    d->open = true;
    d->path = path;
}
void WordProcessorLink::set_application_visible(bool) {}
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
bool WordProcessorLink::save_document_as(const QString &) { return false; }
bool WordProcessorLink::print_document() { return false; }
void WordProcessorLink::close_document() { d->open = false; }
void WordProcessorLink::quit_application() {}
const QList<TypedRun> &WordProcessorLink::typed() const { return d->typed; }
bool WordProcessorLink::export_document(const QString &) { return false; }
bool WordProcessorLink::write_blank_document(const QString &) { return false; }
