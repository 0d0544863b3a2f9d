// The transcript commands of the main window: new, open, save, print, the
// office programs, the answer suggestions of slots 2 and 3, and the
// ID-number warning.
#include "app/main_window.h"

#include "ui_main_window.h"

#include "app/combo_lists.h"
#include "app/status_clock.h"
#include "app/window_texts.h"
#include "office/word_processor_link.h"
#include "platform_ui/dialogs.h"
#include "transcript/id_number_check.h"
#include "transcript/open_template.h"
#include "transcript/save_print.h"

using transcript::Field;

void MainWindow::on_new_transcript()
{
    // A form with a work unit filled in counts as holding a transcript, so only then is the user
    // asked; Cancel leaves everything as it is.
    if (!text({Field::WorkUnit}).isEmpty()
        && !dialogs::ask_ok_cancel(window_texts::new_transcript_question, window_texts::title_notice_spaced))
        return;
    // Clearing comes first so that the start-up sequence sets its defaults on an empty form, and
    // the ID check then refreshes the warning for the cleared number.
    clear_form();
    run_startup_sequence();
    show_id_number_check();
}

// Age, education, post, sex, the place fields, the page view and the panels
// are kept: the start-up sequence sets what needs setting.
void MainWindow::clear_form()
{
    for (Field f : {Field::StartYear, Field::StartMonth, Field::StartDay, Field::StartHour, Field::StartMinute,
                    Field::EndHour, Field::EndMinute, Field::Name, Field::IdNumber})
        set_text({f}, QString());
    set_text({Field::IdKind}, QStringLiteral("身份证"));
    for (Field f : {Field::WorkUnit, Field::Telephone, Field::Address})
        set_text({f}, QString());

    values_.ftp_work.clear();
    values_.recording_path.clear();
    values_.word_processor_path.clear();
    values_.template_path.clear();
    set_text({Field::CaseNotes}, QString());

    Ui::MainWindow &f = *ui_;
    for (QComboBox *box : {f.placeCombo, f.householdCombo, f.inquirerCombo, f.otherParticipantCombo, f.recorderCombo})
        clear_list(box);
    // Slots are numbered from 1 to slot_count, and each slot's lists are cleared with the 问：/答：
    // prefix passed to clear_list.
    for (int slot = 1; slot <= settings::slot_count; ++slot) {
        clear_list(question_box(slot), QStringLiteral("问："));
        clear_list(answer_box(slot), QStringLiteral("答："));
    }
}

void MainWindow::on_open_template()
{
    transcript::open_template(*this, values_);
    show_id_number_check();
}

void MainWindow::on_save_transcript()
{
    // A fresh word-processor link is made for each command and lives only for this save.
    office::WordProcessorLink link;
    transcript::save_transcript(*this, values_, link);
    show_id_number_check(); // a warning only: the save has gone on
}

void MainWindow::on_print_transcript()
{
    office::WordProcessorLink link;
    transcript::print_command(*this, values_, link);
}

void MainWindow::on_print_viewer_text()
{
    office::WordProcessorLink link;
    // Only a successful print writes the message into the pane, and the next clock tick replaces
    // it with the status line.
    if (transcript::print_viewer_text(values_, link))
        status_pane_->setText(QStringLiteral("打印成功..."));
}

void MainWindow::on_open_word_document()
{
    transcript::start_word_processor(values_);
}

void MainWindow::on_open_excel_document()
{
    transcript::start_spreadsheet(values_);
}

void MainWindow::on_slot2_question_chosen()
{
    // Choosing slot 2's question offers the person's name as the first answer.
    insert_in_front(answer_box(2), {QStringLiteral("答：") + text({Field::Name})});
}

void MainWindow::on_slot3_question_chosen()
{
    const QString work_unit = text({Field::WorkUnit});
    insert_in_front(answer_box(3), {QStringLiteral("答：") + work_unit});
    // The work unit feeds both slot 3's answer and a ready question for slot 4 asking who runs
    // that unit.
    insert_in_front(question_box(4), {QStringLiteral("问：") + work_unit + QStringLiteral("负责人是谁？")});
}

void MainWindow::on_id_particulars_left()
{
    show_id_number_check();
}

void MainWindow::show_id_number_check()
{
    const transcript::IdCheck check = transcript::check_id_number(transcript::id_particulars(*this));
    ui_->idNumberEdit->setToolTip(check.warning);
    // The warning goes into both the tooltip and the status text, and ticking the clock shows it
    // at once rather than up to a second later.
    values_.status_text = transcript::status_after_id_check(values_.status_text, check.warning);
    status_clock_->tick();
}
