/*
 * Paints a push button whose caption runs vertically: the style draws the button with its text
 * emptied, then each character is drawn centred in its own row.
 */
#include "app/vertical_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

VerticalButton::VerticalButton(QWidget *parent) : QPushButton(parent) {}

void VerticalButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // Blanks around the caption only pad it on a horizontal button.
    const QString caption = text().trimmed();
    if (caption.isEmpty())
        return;
    const QFontMetrics metrics(font());
    // Rows sit two pixels closer than the font height: a height of 16 and a four-character caption
    // give 14-pixel rows, 56 pixels in all, centred vertically in the button.
    const int step = metrics.height() - 2;
    const int total = step * int(caption.size());
    int y = (height() - total) / 2;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    for (const QChar c : caption) {
        painter.drawText(QRect(0, y, width(), step), Qt::AlignCenter, QString(c));
        y += step;
    }
}
