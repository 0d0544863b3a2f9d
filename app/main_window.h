#pragma once

#include "app/window_values.h"
#include "net/ftp_panel.h"
#include "net/net_module.h"
#include "settings/slots.h"
#include "transcript/transcript_form.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class StatusClock;
class RecordingPanelView;
class VideoPreviewWidgets;
namespace capture {
class VideoRecorder;
enum class RecordingCommand;
} // namespace capture
namespace Ui {
class MainWindow;
class LaterParts;
} // namespace Ui
namespace settings {
struct PhraseCatalogue;
}

// The one window of the program: the transcript form, its tool panels, menus,
// side buttons and status line. The form is the transcript; the other parts of
// the program read and write it through TranscriptForm and the widgets here.
class MainWindow : public QMainWindow, public transcript::TranscriptForm, public net::FtpPanel
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // TranscriptForm: for a drop-down the text shown in its edit box.
    QString text(transcript::FieldRef field) const override;
    void set_text(transcript::FieldRef field, const QString &text) override;

    // Hidden values handed from one handler to the next.
    WindowValues &values() { return values_; }
    const WindowValues &values() const { return values_; }

    // Slot 1..settings::slot_count.
    QComboBox *question_box(int slot) const;
    QComboBox *answer_box(int slot) const;

    // Pages 3 and 4 of the form (slots from first_later_slot on), the case
    // notes panel and the text viewer all start hidden; they are made just
    // after the window's first paint, or before that when first needed (a
    // template opened, the next page or a panel shown, one of their boxes
    // asked for). Tests that look for their widgets by name make them first.
    static constexpr int first_later_slot = 11;
    void make_later_parts() const;
    QLabel *status_pane() const { return status_pane_; }

    // At start and at every new transcript. The lock check runs only while the
    // window is still hidden. False when the password window was closed
    // without the password: the window stays hidden and the program ends.
    bool run_startup_sequence();

    // Puts the place defaults into their fields and the phrases in front of
    // what each list holds, key 1 on top, without changing the shown texts.
    void pour_catalogue(const settings::PhraseCatalogue &catalogue);

    // --- Handlers of this window ---
    void on_exit();
    void on_next_page();
    void on_previous_page();
    void on_case_notes();
    void on_ftp_settings();
    void on_open_recording();
    void on_close_recording();
    void on_close_viewer();

    // --- Transcript commands (transcript_actions.cpp) ---
    void on_new_transcript();
    void on_open_template();
    void on_save_transcript();
    void on_print_transcript();
    void on_open_word_document();
    void on_open_excel_document();
    void on_print_viewer_text();
    // A question confirmed from the list of slot 2 or 3.
    void on_slot2_question_chosen();
    void on_slot3_question_chosen();
    // 证件号码, 身份证件种类, 性别 or 年龄 left: the ID-number warning.
    void on_id_particulars_left();

    // --- Network (net_actions.cpp) ---
    void on_ftp_upload();
    void on_ftp_download();
    void on_check_update();

    // --- Handlers whose work is done elsewhere; still to be filled in ---
    // Video (video_actions.cpp)
    void on_start_video();
    void on_stop_video();
    // The capture control, made on first use (tests reach it here).
    capture::VideoRecorder &video_recorder();
    // Police web sites; index 0..21 in menu order
    void on_open_province_site(int index);
    // Security (lock_actions.cpp)
    void on_set_password();
    void on_remove_password();
    // Tools
    void on_open_calculator();
    void on_open_text_editor();
    void on_download_sogou_pinyin();
    void on_download_jidian_wubi();
    // Help (info_actions.cpp, but the web site)
    void on_show_guide();
    void on_show_help();
    void on_open_website();
    void on_show_contact();
    // Recording panel (recording_actions.cpp)
    void on_record();
    void on_pause_recording();
    void on_resume_recording();
    void on_stop_and_save_recording();
    void on_play();
    void on_stop_playback();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // net::FtpPanel over the boxes of the FTP panel (net_actions.cpp).
    QString ftp_address() const override;
    QString ftp_account() const override;
    QString ftp_password() const override;
    QString ftp_file_name() const override;
    void set_ftp_work(const QString &path) override;
    void set_status_text(const QString &text) override;

    // Start-up steps that other parts of the program take over.
    bool check_lock_at_startup(); // lock_actions.cpp
    void create_desktop_shortcut();
    void open_rules_window(); // info_actions.cpp

    // The ID-number check of the form, shown in the status line and as the
    // tooltip of 证件号码 (transcript_actions.cpp).
    void show_id_number_check();
    void attach_tooltips();
    void fill_start_time();
    void clear_form();
    void run_close_action();
    // An unsaved recording is dropped only after a question (recording_actions.cpp).
    bool recording_allows_quit();
    void connect_handlers();
    void keep_fields_on_one_line(const QList<transcript::FieldRef> &fields);
    void find_slot_boxes(int first, int last);
    void take_later_parts();
    Ui::LaterParts &later_parts() const;
    void attach_later_tooltips();
    void pour_into_slots(const settings::PhraseCatalogue &catalogue, int first, int last);
    void setup_video();
    // The recording and video parts come from the capture module, opened on
    // first use (app/capture_access.h); null when it cannot be opened.
    void run_recording(capture::RecordingCommand command);
    // The network commands come from the network module, opened at the first
    // one (app/net_access.h).
    void run_net(net::NetCommand command);
    QObject *video_recorder_object();
    QWidget *field_widget(transcript::FieldRef field) const;

    std::unique_ptr<Ui::MainWindow> ui_;
    WindowValues values_;
    QLabel *status_pane_ = nullptr;
    StatusClock *status_clock_ = nullptr;
    std::unique_ptr<RecordingPanelView> recording_panel_;
    std::unique_ptr<QObject> recording_; // the handlers; go before the panel view
    std::array<QComboBox *, settings::slot_count> question_boxes_{};
    std::array<QComboBox *, settings::slot_count> answer_boxes_{};
    // Made on first use (make_later_parts()), from accessors that are const.
    mutable std::unique_ptr<Ui::LaterParts> later_ui_;
    // What the start poured into the pages before they were made.
    std::unique_ptr<settings::PhraseCatalogue> later_catalogue_;
    std::unique_ptr<net::NetSession> net_; // the FTP connection and the HTTP client, from the first command
    // The recorder after the preview it paints: it ends first.
    std::unique_ptr<VideoPreviewWidgets> video_preview_;
    std::unique_ptr<QObject> video_recorder_;
};

// At program start, once the window is up: a recording the last run left
// unsaved (a crash, a power cut) is moved into BL and the user is told where.
void recover_unsaved_recordings_at_start();

// At program start, once the window is up: a capture the last run did not
// finish (a crash, a kill, a full disk) is listed in the evidence list, a copy
// with a rebuilt index is made beside it, and the user is told of both.
void recover_cut_captures_at_start();
