// The reference and information windows: the rules window at start-up and
// the "帮助" menu's guide, help file and about box.
#include "app/main_window.h"

#include "ui_later_parts.h"

#include "info/help_viewer.h"
#include "info/rules_window.h"
#include "info/text_viewer.h"

namespace {

// The text viewer panel of the form as the help entries see it.
class ViewerPanel : public info::TextViewer
{
public:
    explicit ViewerPanel(Ui::LaterParts &form) : f_(form) {}
    void place_viewer(const QRect &area) override { f_.textViewerEdit->setGeometry(area); }
    void set_viewer_text(const QString &text) override { f_.textViewerEdit->setPlainText(text); }
    void show_viewer() override
    {
        f_.textViewerEdit->show();
        f_.printViewerButton->show();
        f_.closeViewerButton->show();
        f_.textViewerEdit->raise();
        f_.printViewerButton->raise();
        f_.closeViewerButton->raise();
    }

private:
    Ui::LaterParts &f_;
};

} // namespace

void MainWindow::open_rules_window()
{
    info::open_rules_window(this);
}

void MainWindow::on_show_guide()
{
    ViewerPanel panel(later_parts());
    info::show_guide(panel, values_.help_file_path);
}

void MainWindow::on_show_help()
{
    ViewerPanel panel(later_parts());
    info::show_help_file(panel, values_.help_file_path);
}

void MainWindow::on_show_contact()
{
    info::show_about();
}
