#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class RulesWindow;
}

namespace info {

// The legal reference "《公 安 法 制》" shown at start-up. Its text area may
// be typed in; nothing typed is kept.
class RulesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit RulesWindow(QWidget *parent = nullptr);
    ~RulesWindow() override;

    // Click of "知 道".
    void acknowledge_rules();

private:
    std::unique_ptr<Ui::RulesWindow> ui_;
};

// A new RulesWindow each time, modal; returns when it is closed.
void open_rules_window(QWidget *parent = nullptr);

} // namespace info
