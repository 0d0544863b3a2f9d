/*
 * Builds the main window's form in two parts and connects it to its handlers. The constructor sets
 * up the first design, which covers the particulars and slots 1 to first_later_slot - 1. The
 * second design (later slots, pages 3 and 4, the case-notes panel and the text viewer) is made
 * once after the first paint, or sooner when any accessor needs it; every accessor for those parts
 * goes through make_later_parts. field_widget maps a FieldRef to its widget, and text and set_text
 * read and write that widget according to its kind. A phrase catalogue poured before the later
 * parts exist is kept in later_catalogue_ and poured into them when they are made.
 */
#include "app/main_window.h"

#include "ui_later_parts.h"
#include "ui_main_window.h"

#include "app/accessible_names.h"
#include "app/combo_lists.h"
#include "app/first_paint.h"
#include "app/recording_panel_view.h"
#include "app/status_clock.h"
#include "app/video_preview_widgets.h"
#include "app/visual_style.h"
#include "app/window_texts.h"
#include "platform/clock.h"
#include "settings/phrase_catalogue.h"
#include "settings/set_ini.h"
#include "shell/launch.h"
#include "transcript/template_file.h"
#include "transcript/template_keys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QRegularExpressionValidator>

using transcript::Field;
using transcript::FieldRef;

namespace {

// The fields of the form that are one-line boxes: those of the given slots,
// and the particulars when asked for.
QList<FieldRef> one_line_fields(int first_slot, int last_slot, bool particulars)
{
    QList<FieldRef> fields;
    // Fields come back in the order of load_order.
    for (const transcript::template_keys::KeyField &kf : transcript::template_keys::load_order()) {
        if (kf.field.field == Field::CaseNotes)
            continue; // may hold line breaks
        const bool in_slot = kf.field.field == Field::Question || kf.field.field == Field::Answer;
        // A question or answer field counts when its slot lies in first_slot..last_slot; any other
        // field counts only when particulars is true. With (first_later_slot, slot_count, false),
        // only the later slots' boxes come back.
        if (in_slot ? kf.field.slot >= first_slot && kf.field.slot <= last_slot : particulars)
            fields << kf.field;
    }
    return fields;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>())
{
    ui_->setupUi(this);
    setFixedSize(1025, 642);
    move(50, 50);
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // One width per full-width character and half of it per blank, so that
    // the blanks of the row labels lie under the boxes placed over them: the
    // form's own style sheet (in the form design, so that it is there before
    // the ~700 widgets are made, not polished into them afterwards). A font
    // given with setFont() is lost when the visual style replaces the
    // program's style sheet (every new transcript applies it again).

    // Designer does not keep a widget hidden; these start out of sight.
    const Ui::MainWindow &f = *ui_;
    const QList<QWidget *> hidden_at_start{f.recordingPanel, f.resumeRecordingButton, f.ftpPanel, f.videoFrameLabel,
                                           f.videoPreview};
    for (QWidget *w : hidden_at_start)
        w->hide();

    // Allows only digits; an empty field stays valid.
    ui_->telephoneEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui_->telephoneEdit));

    // Only the slots of the first design exist now; the later ones are looked up in
    // take_later_parts.
    find_slot_boxes(1, first_later_slot - 1);

    status_pane_ = new QLabel(this);
    // The name has to be set before name_controls runs below: that call finds the status pane by
    // this name and exposes its text as a value.
    status_pane_->setObjectName(QStringLiteral("statusPane0"));
    ui_->statusBar->addWidget(status_pane_, 1);
    ui_->statusBar->setSizeGripEnabled(false); // the window has a fixed size
    // StatusClock and the recording panel view share values_ with the window.
    status_clock_ = new StatusClock(status_pane_, values_, this);
    recording_panel_ = std::make_unique<RecordingPanelView>(*ui_, values_);

    setup_video();
    // Names only the widgets that exist now; take_later_parts names the later design on its own.
    name_controls(this);
    connect_handlers();
    // The particulars are included here, once; the later slots are added when they are made.
    keep_fields_on_one_line(one_line_fields(1, first_later_slot - 1, true));
    after_first_paint(this, [this] { make_later_parts(); });
}

void MainWindow::find_slot_boxes(int first, int last)
{
    for (int slot = first; slot <= last; ++slot) {
        // Slot n is stored at index n - 1.
        question_boxes_[slot - 1] = findChild<QComboBox *>(QStringLiteral("slot%1QuestionBox").arg(slot));
        answer_boxes_[slot - 1] = findChild<QComboBox *>(QStringLiteral("slot%1AnswerBox").arg(slot));
        Q_ASSERT(question_boxes_[slot - 1] && answer_boxes_[slot - 1]);
    }
}

// Does nothing once later_ui_ is set, so every caller may call it freely and the parts are made
// only once.
void MainWindow::make_later_parts() const
{
    // Const, as the accessors that need the parts are; what it changes was
    // there all along for every caller.
    if (!later_ui_)
        const_cast<MainWindow *>(this)->take_later_parts();
}

// Can build the later parts on its first call, even before the first paint.
Ui::LaterParts &MainWindow::later_parts() const
{
    make_later_parts();
    return *later_ui_;
}

void MainWindow::take_later_parts()
{
    later_ui_ = std::make_unique<Ui::LaterParts>();
    Ui::LaterParts &l = *later_ui_;
    // The later widgets are first made under this stack widget. The ones taken below are moved
    // into the central widget before it goes; anything left under it is destroyed with it when the
    // function returns.
    QWidget made;
    l.setupUi(&made);
    // Naming happens while the widgets are still under made, because name_controls searches the
    // children of the widget it is given.
    name_controls(&made);
    // Into the form, hidden as they start, each in its place among the
    // widgets made at once.
    const auto take = [this](QWidget *w, QWidget *under) {
        // Saves the position from the later design and sets it again after the widget gets its new
        // parent.
        const QRect place = w->geometry();
        w->setParent(ui_->centralWidget);
        w->setGeometry(place);
        w->stackUnder(under);
    };
    take(l.caseNotesPanel, ui_->caseNotesButton); // so its own button can hide it again
    // Pages 3 and 4 lie under the case-notes panel: page 4 and the panel both sit at (519, 59,
    // 500, 510), so the panel covers page 4 when it is shown.
    take(l.contentPage3, l.caseNotesPanel);
    take(l.contentPage4, l.caseNotesPanel);
    for (QWidget *w : {static_cast<QWidget *>(l.textViewerEdit), static_cast<QWidget *>(l.printViewerButton),
                       static_cast<QWidget *>(l.closeViewerButton)})
        take(w, ui_->recordingPanel);

    find_slot_boxes(first_later_slot, settings::slot_count);
    // The last answer box of the early slots, at index first_later_slot - 2, so tab order
    // continues from it into the first later slot.
    QComboBox *previous = answer_boxes_[first_later_slot - 2];
    for (int slot = first_later_slot; slot <= settings::slot_count; ++slot) {
        // Tab goes on from the earlier slots, as when the whole form was made at once.
        setTabOrder(previous, question_boxes_[slot - 1]);
        setTabOrder(question_boxes_[slot - 1], answer_boxes_[slot - 1]);
        previous = answer_boxes_[slot - 1];
    }
    // Particulars false: the constructor has already handled them.
    keep_fields_on_one_line(one_line_fields(first_later_slot, settings::slot_count, false));
    if (later_catalogue_) {
        // The catalogue kept by pour_catalogue goes into the new slots and is then dropped, so it
        // is poured only once.
        pour_into_slots(*later_catalogue_, first_later_slot, settings::slot_count);
        later_catalogue_.reset();
    }
    // These connections are made here because the buttons did not exist before now.
    connect(l.closeViewerButton, &QAbstractButton::clicked, this, [this] { on_close_viewer(); });
    connect(l.printViewerButton, &QAbstractButton::clicked, this, [this] { on_print_viewer_text(); });
    // Covers later parts made after attach_tooltips; that function covers the opposite order.
    attach_later_tooltips();
}

// A line break pasted into a one-line field or drop-down would end up raw in
// the template (stray lines, the value cut short): it becomes a blank at once.
void MainWindow::keep_fields_on_one_line(const QList<FieldRef> &fields)
{
    for (const FieldRef &field : fields) {
        QWidget *w = field_widget(field);
        QLineEdit *edit = qobject_cast<QLineEdit *>(w);
        // For a drop-down, only its line edit is watched. A box without one leaves edit null and
        // is skipped.
        if (auto *box = qobject_cast<QComboBox *>(w))
            edit = box->lineEdit();
        if (!edit)
            continue;
        // Tying the connection to edit makes it end with the field.
        connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
            // The setText below fires textChanged again; this check then finds no line break and
            // stops.
            if (text.contains(u'\r') || text.contains(u'\n'))
                edit->setText(transcript::one_line(text));
        });
    }
}

MainWindow::~MainWindow() = default;

QComboBox *MainWindow::question_box(int slot) const
{
    // Asking for a later slot builds the later parts first, so the array entry is filled.
    if (slot >= first_later_slot)
        make_later_parts();
    // Any slot outside 1..slot_count gives nullptr, e.g. slot 0.
    return slot >= 1 && slot <= settings::slot_count ? question_boxes_[slot - 1] : nullptr;
}

QComboBox *MainWindow::answer_box(int slot) const
{
    if (slot >= first_later_slot)
        make_later_parts();
    return slot >= 1 && slot <= settings::slot_count ? answer_boxes_[slot - 1] : nullptr;
}

void MainWindow::connect_handlers()
{
    Ui::MainWindow &f = *ui_;
    // Both helpers bind a member function to a signal with this as context, so the connections end
    // with the window.
    const auto on = [this](QAction *action, void (MainWindow::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    const auto on_click = [this](QAbstractButton *button, void (MainWindow::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };

    on(f.actionNewTranscript, &MainWindow::on_new_transcript);
    on(f.actionOpenTemplate, &MainWindow::on_open_template);
    on(f.actionSaveTranscript, &MainWindow::on_save_transcript);
    on(f.actionPrintTranscript, &MainWindow::on_print_transcript);
    on(f.actionExit, &MainWindow::on_exit);
    on(f.actionFtpSettings, &MainWindow::on_ftp_settings);
    on(f.actionFtpUpload, &MainWindow::on_ftp_upload);
    on(f.actionFtpDownload, &MainWindow::on_ftp_download);
    on(f.actionOpenRecording, &MainWindow::on_open_recording);
    on(f.actionCloseRecording, &MainWindow::on_close_recording);
    on(f.actionStartVideo, &MainWindow::on_start_video);
    on(f.actionStopVideo, &MainWindow::on_stop_video);
    const QList<QAction *> provinces = f.menuPolice->actions();
    // Province entries are connected by position: the i-th action of the menu calls
    // on_open_province_site(i).
    for (int i = 0; i < provinces.size(); ++i)
        connect(provinces[i], &QAction::triggered, this, [this, i] { on_open_province_site(i); });
    on(f.actionSetPassword, &MainWindow::on_set_password);
    on(f.actionRemovePassword, &MainWindow::on_remove_password);
    on(f.actionCalculator, &MainWindow::on_open_calculator);
    on(f.actionTextEditor, &MainWindow::on_open_text_editor);
    on(f.actionWordDocument, &MainWindow::on_open_word_document);
    on(f.actionExcelDocument, &MainWindow::on_open_excel_document);
    on(f.actionSogouDownload, &MainWindow::on_download_sogou_pinyin);
    on(f.actionJidianDownload, &MainWindow::on_download_jidian_wubi);
    on(f.actionCheckUpdate, &MainWindow::on_check_update);
    on(f.actionGuide, &MainWindow::on_show_guide);
    on(f.actionSoftwareHelp, &MainWindow::on_show_help);
    on(f.actionWebsite, &MainWindow::on_open_website);
    on(f.actionContact, &MainWindow::on_show_contact);

    on_click(f.caseNotesButton, &MainWindow::on_case_notes);
    on_click(f.previousPageButton, &MainWindow::on_previous_page);
    on_click(f.nextPageButton, &MainWindow::on_next_page);
    on_click(f.recordButton, &MainWindow::on_record);
    on_click(f.pauseRecordingButton, &MainWindow::on_pause_recording);
    on_click(f.resumeRecordingButton, &MainWindow::on_resume_recording);
    on_click(f.stopAndSaveButton, &MainWindow::on_stop_and_save_recording);
    on_click(f.playButton, &MainWindow::on_play);
    on_click(f.stopPlaybackButton, &MainWindow::on_stop_playback);

    // Leaving what the ID number is compared with checks it again; a text
    // set by a command does not (the command checks once it is done).
    for (QLineEdit *edit : {f.idNumberEdit, f.idKindEdit, f.ageEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] { on_id_particulars_left(); });
    // The sex drop-down is checked both when an entry is chosen and when typing in it ends.
    connect(f.sexCombo, &QComboBox::activated, this, [this] { on_id_particulars_left(); });
    connect(f.sexCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] { on_id_particulars_left(); });

    // A confirmed pick from the list, handled once the box shows the entry.
    connect_list_pick(question_box(2), this, [this] { on_slot2_question_chosen(); });
    // As with slot 2, the handler is posted, so it runs once the box shows the picked entry.
    connect_list_pick(question_box(3), this, [this] { on_slot3_question_chosen(); });
}

// --- TranscriptForm ---

QWidget *MainWindow::field_widget(FieldRef field) const
{
    const Ui::MainWindow &f = *ui_;
    switch (field.field) {
    case Field::StartYear: return f.startYearEdit;
    case Field::StartMonth: return f.startMonthEdit;
    case Field::StartDay: return f.startDayEdit;
    case Field::StartHour: return f.startHourEdit;
    case Field::StartMinute: return f.startMinuteEdit;
    case Field::EndHour: return f.endHourEdit;
    case Field::EndMinute: return f.endMinuteEdit;
    case Field::Place: return f.placeEdit;
    case Field::PlaceList: return f.placeCombo;
    case Field::Name: return f.nameEdit;
    case Field::Sex: return f.sexCombo;
    case Field::Household: return f.householdEdit;
    case Field::HouseholdList: return f.householdCombo;
    case Field::IdKind: return f.idKindEdit;
    case Field::IdNumber: return f.idNumberEdit;
    case Field::Age: return f.ageEdit;
    case Field::WorkUnit: return f.workUnitEdit;
    case Field::Post: return f.postCombo;
    case Field::Education: return f.educationEdit;
    case Field::Telephone: return f.telephoneEdit;
    case Field::Address: return f.addressEdit;
    case Field::Inquirer: return f.inquirerCombo;
    case Field::OtherParticipant: return f.otherParticipantCombo;
    case Field::Recorder: return f.recorderCombo;
    // Questions, answers and case notes go through accessors that build the later parts when
    // needed.
    case Field::Question: return question_box(field.slot);
    case Field::Answer: return answer_box(field.slot);
    case Field::CaseNotes: return later_parts().caseNotesEdit;
    }
    // Reached only for a value outside the listed cases.
    return nullptr;
}

QString MainWindow::text(FieldRef field) const
{
    // A null widget matches no cast and gives an empty string.
    QWidget *w = field_widget(field);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(w))
        return box->currentText();
    if (auto *notes = qobject_cast<QPlainTextEdit *>(w))
        return notes->toPlainText();
    return QString();
}

void MainWindow::set_text(FieldRef field, const QString &text)
{
    // A widget of any other kind, or null, is left untouched.
    QWidget *w = field_widget(field);
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setText(text);
        edit->setCursorPosition(0); // a long text shows its beginning
    } else if (auto *box = qobject_cast<QComboBox *>(w))
        box->setEditText(text);
    else if (auto *notes = qobject_cast<QPlainTextEdit *>(w))
        notes->setPlainText(text);
}

// --- Start-up ---

bool MainWindow::run_startup_sequence()
{
    // The password is checked only while the window is still hidden. False means it was not given,
    // and the caller ends the program.
    if (!isVisible() && !check_lock_at_startup())
        return false;

    values_.status_text = window_texts::version;
    status_pane_->setText(values_.status_text);

    create_desktop_shortcut();
    attach_tooltips();

    const QString title = settings::read_value(QStringLiteral("biaoti"), QStringLiteral("biaoti1"));
    // An empty Set.ini title keeps the title from the form design; a given one gets a leading
    // blank.
    if (!title.isEmpty())
        setWindowTitle(u' ' + title);

    // The look is applied here whether or not it was applied before the window was made.
    visual_style::apply(settings::read_value(QStringLiteral("fengge"), QStringLiteral("fengge")));

    // The rules window opens for any value other than "0", an empty one included.
    if (settings::read_value(QStringLiteral("pop"), QStringLiteral("tanchu")) != QLatin1String("0"))
        open_rules_window();

    fill_start_time();
    ui_->sexCombo->setCurrentIndex(0);
    // The catalogue comes last, after the start time and the default sex are set.
    pour_catalogue(settings::load_phrase_catalogue());
    return true;
}

void MainWindow::attach_tooltips()
{
    Ui::MainWindow &f = *ui_;
    f.bannerLabel->setToolTip(window_texts::conduct_rules());
    f.previousPageButton->setToolTip(window_texts::previous_page_tip);
    f.nextPageButton->setToolTip(window_texts::next_page_tip);
    f.caseNotesButton->setToolTip(window_texts::case_notes_tip);
    f.recordButton->setToolTip(window_texts::record_tip);
    f.pauseRecordingButton->setToolTip(window_texts::pause_recording_tip);
    f.resumeRecordingButton->setToolTip(window_texts::resume_recording_tip);
    f.playButton->setToolTip(window_texts::play_tip);
    f.stopPlaybackButton->setToolTip(window_texts::stop_playback_tip);
    f.ftpAddressEdit->setToolTip(window_texts::ftp_address_tip);
    f.ftpFileNameEdit->setToolTip(window_texts::ftp_file_name_tip);
    f.ftpAccountEdit->setToolTip(window_texts::ftp_account_tip);
    f.ftpPasswordEdit->setToolTip(window_texts::ftp_password_tip);
    // The later parts may already exist, for instance when an accessor forced them; otherwise
    // take_later_parts attaches their tooltips.
    if (later_ui_)
        attach_later_tooltips();
}

void MainWindow::attach_later_tooltips()
{
    later_ui_->closeViewerButton->setToolTip(window_texts::close_viewer_tip);
}

void MainWindow::fill_start_time()
{
    // Numbers are written without leading zeros: 9:05 fills "9" and "5". The end time is not
    // filled here.
    const QDateTime now = clock_source::now();
    ui_->startYearEdit->setText(QString::number(now.date().year()));
    ui_->startMonthEdit->setText(QString::number(now.date().month()));
    ui_->startDayEdit->setText(QString::number(now.date().day()));
    ui_->startHourEdit->setText(QString::number(now.time().hour()));
    ui_->startMinuteEdit->setText(QString::number(now.time().minute()));
}

void MainWindow::pour_catalogue(const settings::PhraseCatalogue &c)
{
    set_text({Field::Place}, c.place_default);
    set_text({Field::Household}, c.household_default);
    insert_in_front(ui_->placeCombo, c.places);
    insert_in_front(ui_->householdCombo, c.households);
    insert_in_front(ui_->inquirerCombo, c.inquirers);
    insert_in_front(ui_->otherParticipantCombo, c.participants);
    insert_in_front(ui_->recorderCombo, c.recorders);
    pour_into_slots(c, 1, first_later_slot - 1);
    // The first pour before the later parts exist is stored. A second pour in that state reaches
    // the else branch, where question_box builds the later parts; they take the stored catalogue
    // first, and then this one is inserted in front of it.
    if (!later_ui_ && !later_catalogue_) // the pages take it when they are made
        later_catalogue_ = std::make_unique<settings::PhraseCatalogue>(c);
    else
        pour_into_slots(c, first_later_slot, settings::slot_count);
}

void MainWindow::pour_into_slots(const settings::PhraseCatalogue &c, int first, int last)
{
    for (int slot = first; slot <= last; ++slot) {
        // The catalogue's lists are indexed by slot - 1, like the box arrays.
        insert_in_front(question_box(slot), c.questions[slot - 1]);
        insert_in_front(answer_box(slot), c.answers[slot - 1]);
    }
}

// --- Closing ---

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!recording_allows_quit()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    run_close_action();
    event->accept();
}

void MainWindow::run_close_action()
{
    // Only the exact value "on" enables the close action; it opens the URL that Set.ini gives
    // under close/url.
    if (settings::read_value(QStringLiteral("close"), QStringLiteral("control")) != QLatin1String("on"))
        return;
    shell::open_url(settings::read_value(QStringLiteral("close"), QStringLiteral("url")));
}

void MainWindow::on_exit()
{
    // Ends the event loop without a close event, so the close action of closeEvent does not run on
    // this path.
    if (!recording_allows_quit())
        return;
    // Ends every event loop, modal ones included; main() returns 0.
    QCoreApplication::exit(0);
}

// --- Pages and panels ---

void MainWindow::on_next_page()
{
    Ui::MainWindow &f = *ui_;
    make_later_parts();
    f.contentPage1->hide();
    f.contentPage2->hide();
    // Side by side in the two page places: x 1, 517 wide, and x 519, 500 wide, so together they
    // end at 1019 inside the 1025-wide window.
    later_ui_->contentPage3->setGeometry(1, 59, 517, 510);
    later_ui_->contentPage4->setGeometry(519, 59, 500, 510);
    later_ui_->contentPage3->show();
    later_ui_->contentPage4->show();
    f.nextPageButton->setEnabled(false);
    f.previousPageButton->setEnabled(true);
}

void MainWindow::on_previous_page()
{
    Ui::MainWindow &f = *ui_;
    f.contentPage1->show();
    f.contentPage2->show();
    f.nextPageButton->setEnabled(true);
    f.previousPageButton->setEnabled(false);
    if (later_ui_) {
        // The later pages are moved to x 1660, outside the window, rather than hidden;
        // on_next_page sets their geometry again. If the later parts were never made, nothing is
        // moved.
        later_ui_->contentPage3->move(1660, later_ui_->contentPage3->y());
        later_ui_->contentPage4->move(1660, later_ui_->contentPage4->y());
    }
}

void MainWindow::on_case_notes()
{
    // Builds the later parts if needed. The panel takes page 4's place, and each click shows or
    // hides it.
    QWidget *panel = later_parts().caseNotesPanel;
    panel->setGeometry(519, 59, 500, 510);
    // Lies under the side buttons, so its own button can hide it again.
    panel->setVisible(!panel->isVisible());
}

void MainWindow::on_ftp_settings()
{
    QWidget *panel = ui_->ftpPanel;
    // Each click shows or hides the panel at the window's top left.
    panel->move(1, 0);
    panel->setVisible(!panel->isVisible());
}

void MainWindow::on_close_viewer()
{
    // Without the later parts there is no viewer to hide.
    if (!later_ui_)
        return;
    later_ui_->textViewerEdit->hide();
    later_ui_->printViewerButton->hide();
    later_ui_->closeViewerButton->hide();
}
