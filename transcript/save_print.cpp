/*
 * Implements the save, print and office-window commands on top of a WordProcessorLink. Each
 * command first calls word_processor_installed, which refreshes values.word_processor_path.
 * Commands that compose a transcript also check the form, then compose, save or print the document
 * left open in the link, and close it. Fixed waits separate the office steps. Failures are shown
 * as dialogs, and success is reported through values.status_text.
 */
#include "transcript/save_print.h"

#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "platform/waits.h"
#include "platform_ui/busy_wait.h"
#include "platform_ui/dialogs.h"
#include "transcript/document_composer.h"
#include "transcript/document_messages.h"
#include "transcript/template_file.h"

#include <QFile>

namespace transcript {

namespace msg = document_messages;

namespace {

bool form_complete(const TranscriptForm &form, const QString &incomplete_text)
{
    // Only the work unit and the two end-time fields are required. A missing work unit gets the
    // caller's message; a missing end time gets its own message.
    if (form.text({Field::WorkUnit}).isEmpty()) {
        dialogs::show_message(incomplete_text, msg::title_notice);
        return false;
    }
    if (form.text({Field::EndHour}).isEmpty() || form.text({Field::EndMinute}).isEmpty()) {
        dialogs::show_message(msg::no_end_time, msg::title_notice);
        return false;
    }
    return true;
}

void report_print_failure(const office::WordProcessorLink &link)
{
    // printer_paused is asked after the failed print, so the message can tell a paused printer
    // from other failures.
    dialogs::show_message(link.printer_paused() ? msg::printer_paused : msg::print_failed, msg::title_error);
}

// A file as it is (a chosen .doc, the viewer's text) to the printer; a
// failure is reported here.
bool print_file(office::WordProcessorLink &link, const QString &path)
{
    // The document is closed whether or not it printed, and any failure message is shown only
    // after the close.
    link.open_document(path);
    const bool printed = link.print_document();
    link.close_document();
    if (!printed)
        report_print_failure(link);
    return printed;
}

// A visible word processor or spreadsheet window from the tool menu.
void start_office_window(CommandValues &values, office::WordProcessorLink::Module module, const QString &missing_text)
{
    // Locating LibreOffice refreshes values.word_processor_path, which shows_windows reads on the
    // next check.
    if (!word_processor_installed(values)) {
        dialogs::show_message(missing_text, msg::title_cannot_print_spaced);
        return;
    }
    if (!office::WordProcessorLink::shows_windows(values.word_processor_path)) {
        dialogs::show_message(msg::no_window_system, msg::title_notice);
        return;
    }
    office::WordProcessorLink::start_window(module);
}

} // namespace

bool word_processor_installed(CommandValues &values)
{
    values.word_processor_path = office::WordProcessorLink::locate();
    return !values.word_processor_path.isEmpty();
}

void save_transcript(TranscriptForm &form, CommandValues &values, office::WordProcessorLink &link)
{
    if (!word_processor_installed(values)) {
        dialogs::show_message(msg::no_word_processor, msg::title_cannot_save);
        return;
    }
    if (form_complete(form, msg::save_incomplete)) {
        const TranscriptFiles files = transcript_files(form);
        // The template is rewritten while composing; a declined overwrite
        // puts the old one back, so template and document stay a pair.
        const TemplateSnapshot old_template = snapshot_template(files.template_file);
        const bool template_saved = compose_transcript(form, link, files.template_file);
        waits::fixed_wait(waits::office_step_ms);

        // This starts true, so a declined overwrite writes nothing, is not reported as a failed
        // save, and still offers a preview of the existing document.
        bool saved = true;
        if (QFile::exists(files.document)) {
            if (dialogs::ask_yes_no(msg::overwrite_question, msg::title_notice)) {
                // The old document is replaced only by a complete new one.
                waits::fixed_wait(waits::before_save_ms);
                saved = link.save_document_as(files.document);
            } else {
                // Logged where it fails; the declined save has nothing more to say.
                static_cast<void>(restore_template(old_template));
            }
        } else {
            waits::fixed_wait(waits::before_save_ms);
            saved = link.save_document_as(files.document);
        }
        waits::fixed_wait(waits::office_step_ms);
        // The composed document is closed in every branch, including a declined overwrite.
        link.close_document();
        waits::fixed_wait(waits::office_step_ms);

        // A template that could not be written is reported, but it does not stop the save message
        // or the preview.
        if (!template_saved)
            dialogs::show_message(msg::template_not_saved(files.template_file), msg::title_error);
        if (!saved) {
            dialogs::show_message(msg::save_failed(files.document), msg::title_error);
            return;
        }
        if (dialogs::ask_yes_no(msg::preview_question, msg::title_notice))
            preview_document(values, files.document);
    }
    values.status_text = msg::saved_in();
}

void preview_document(const CommandValues &values, const QString &path)
{
    if (!office::WordProcessorLink::shows_windows(values.word_processor_path)) {
        dialogs::show_message(msg::no_window_system, msg::title_notice);
        return;
    }
    office::WordProcessorLink::open_for_preview(values.word_processor_path, path);
}

void print_command(TranscriptForm &form, CommandValues &values, office::WordProcessorLink &link)
{
    // Yes prints the transcript on the form; No goes on to choosing a file.
    if (dialogs::ask_yes_no(msg::print_current_question, msg::title_print_question)) {
        print_current_transcript(form, values, link);
        return;
    }

    static QString last_choice;
    const QString path = dialogs::choose_open_file(msg::print_filter, last_choice);
    if (path.isEmpty()) {
        dialogs::show_message(msg::no_document_chosen(), msg::title_error);
        return;
    }
    // The chosen path is stored before the LibreOffice and name checks, so it is kept even when
    // printing stops at them.
    values.template_path = path;
    if (!word_processor_installed(values)) {
        dialogs::show_message(msg::no_word_processor, msg::title_cannot_print);
        return;
    }
    // This only asks whether "doc" appears anywhere in the path, case-sensitively: "a.doc" and
    // "a.docx" pass, "A.DOC" does not.
    if (!path.contains(QStringLiteral("doc"), Qt::CaseSensitive)) {
        dialogs::show_message(msg::print_mismatch, msg::title_notice);
        return;
    }

    if (print_file(link, path))
        values.status_text = msg::printed_chosen;
}

void print_current_transcript(TranscriptForm &form, CommandValues &values, office::WordProcessorLink &link)
{
    if (!word_processor_installed(values)) {
        dialogs::show_message(msg::no_word_processor, msg::title_cannot_print);
        return;
    }
    if (!form_complete(form, msg::print_incomplete))
        return;

    const QString template_file = transcript_files(form).template_file;
    // A failed template write is reported, but printing goes on with the document composed into
    // the link.
    if (!compose_transcript(form, link, template_file))
        dialogs::show_message(msg::template_not_saved(template_file), msg::title_error);
    waits::fixed_wait(waits::print_step_ms);
    // This prints the document that compose_transcript left open; the print waits surround the
    // print and the close.
    const bool printed = link.print_document();
    waits::fixed_wait(waits::print_step_ms);
    link.close_document();
    waits::fixed_wait(waits::print_step_ms);
    if (!printed) {
        report_print_failure(link);
        return;
    }
    values.status_text = msg::printed_current;
}

bool print_viewer_text(CommandValues &values, office::WordProcessorLink &link)
{
    if (!word_processor_installed(values)) {
        dialogs::show_message(msg::no_word_processor, msg::title_cannot_print_spaced);
        return false;
    }
    // The viewer's file is printed as it is, and print_file shows any failure. The function
    // returns false without LibreOffice too, after its own message.
    return print_file(link, values.help_file_path);
}

void start_word_processor(CommandValues &values)
{
    start_office_window(values, office::WordProcessorLink::Module::Writer, msg::no_word_processor);
}

void start_spreadsheet(CommandValues &values)
{
    start_office_window(values, office::WordProcessorLink::Module::Calc, msg::no_spreadsheet);
}

} // namespace transcript
