#pragma once

#include <QPushButton>

// A narrow push button whose caption reads top to bottom, one character
// under the other. text() stays the caption as given.
class VerticalButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VerticalButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
