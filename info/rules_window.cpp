/*
 * Builds the fixed-size, application-modal rules dialog from its form and fills it with
 * rules_text. The acknowledge button closes it as accepted.
 */
#include "info/rules_window.h"

#include "ui_rules_window.h"

#include "info/reference_texts.h"

namespace info {

RulesWindow::RulesWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::RulesWindow>())
{
    ui_->setupUi(this);
    setFixedSize(667, 620);
    setWindowModality(Qt::ApplicationModal);
    QString text = rules_text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui_->rulesTextEdit->setPlainText(text);
    connect(ui_->acknowledgeButton, &QPushButton::clicked, this, &RulesWindow::acknowledge_rules);
}

RulesWindow::~RulesWindow() = default;

void RulesWindow::acknowledge_rules()
{
    accept();
}

void open_rules_window(QWidget *parent)
{
    // exec blocks in its own event loop until the dialog closes, and then the window is destroyed.
    RulesWindow window(parent);
    window.exec();
}

} // namespace info
