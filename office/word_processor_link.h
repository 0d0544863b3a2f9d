#pragma once

#include "office/typed_run.h"

#include <QList>
#include <QString>

#include <memory>

namespace office {

// The word processor as the transcript commands drive it. The document is
// kept here as typed runs on the page setup of the program's blank document;
// LibreOffice (headless, with a private user profile) turns it into a Word
// 97-2003 .doc, prints it on the default printer, or shows a file for preview.
// No operation asks the user anything or blocks on a window.
class WordProcessorLink
{
public:
    WordProcessorLink();
    ~WordProcessorLink();
    WordProcessorLink(const WordProcessorLink &) = delete;
    WordProcessorLink &operator=(const WordProcessorLink &) = delete;

    // The LibreOffice executable (soffice) found on this machine; see
    // locate_soffice() in office/soffice.h.
    static QString locate();

    // --- open ---
    // A .doc (or any file LibreOffice reads, or a GBK/UTF-8 .txt) becomes
    // the active document. A file with the bytes of the program's blank
    // document opens as an empty document to type into; any other file is
    // printed and saved as it is. A missing file opens nothing.
    void open_document(const QString &path);
    // The program's blank document becomes the active document without a
    // file on disk (rendering into a read-only program folder).
    void open_blank_document();

    // --- type runs: the formatting in force, then the text ---
    void set_paragraph_alignment(Alignment alignment);
    void set_font_size(double points);
    void set_bold(Bold bold);
    void set_underline(Underline underline);
    void type_text(const QString &text);
    // The header of every page of the typed document: see flat_odt() for
    // the "%1" (page number) and "%2" (page count) fields. Empty, as every
    // opened document starts: the blank document's empty header.
    void set_page_header(const QString &page_header);

    // --- save as, export, print ---
    // Writes a Word 97 .doc exactly at path, replacing an old file only once
    // the new one is complete (nothing else is written beside it); a link
    // there leading out of its folder, or a read-only old file, is refused.
    // False when nothing is open, LibreOffice fails, the disk is full, or
    // text was typed into a user's file (that typing is not kept).
    bool save_document_as(const QString &path);
    // Writes the active document as .doc or .pdf (by the path's ending).
    bool export_document(const QString &path);
    // Renders the document to PDF with LibreOffice and hands it to the
    // default CUPS printer (lp); true when the printer took the job. A
    // paused or rejecting default printer is asked about first and gets no
    // job: false, and printer_paused() says which.
    bool print_document();
    // Whether the last print_document() found the default printer paused.
    bool printer_paused() const;

    // --- close ---
    // Discards the document and unsaved typing; never asks. Every LibreOffice
    // run of a save, export or print has ended with its call.
    void close_document();

    // What has been typed into the active document, in order.
    const QList<TypedRun> &typed() const;

    // Why the last save, export or print failed ("" after one that worked);
    // also logged to the category scrivel.office. Never shown to the user.
    const QString &failure_reason() const;

    // Writes the program's blank document (Word 97, A4, the transcript page
    // setup) to path, replacing what is there.
    static bool write_blank_document(const QString &path);

    // Shows a file in a visible LibreOffice window of the user's own profile
    // (so it joins a LibreOffice the user already runs). Does not wait for
    // the window; false when soffice or the file is missing or will not start.
    static bool open_for_preview(const QString &soffice, const QString &path);
    // False for a headless-only LibreOffice, which would start invisibly,
    // keep the file open and show nothing.
    static bool shows_windows(const QString &soffice);
    // A visible LibreOffice window with a new document of the module (tool
    // menu); false when there is no soffice or it will not start.
    enum class Module { Writer, Calc };
    static bool start_window(Module module);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace office
