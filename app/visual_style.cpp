/*
 * Applies the program-wide look. A scheme number picks an accent colour, and mixes of it with
 * white fill the application palette and a style sheet for group-box frames, the menu bar and the
 * status bar. The plain look drops the style sheet and restores the style's standard palette. A
 * static remembers the last value, so repeating a choice changes nothing.
 */
#include "app/visual_style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace visual_style {

namespace {

QColor mixed_with_white(const QColor &c, double share)
{
    // The share is the weight of the colour: with 0.25, a red of 123 becomes int(123*0.25 +
    // 255*0.75) = 222.
    const auto mix = [share](int v) { return int(v * share + 255 * (1.0 - share)); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

QString rgb(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

void apply_plain()
{
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void apply_scheme(const QColor &accent)
{
    QPalette p = QApplication::style()->standardPalette();
    const QColor tint = mixed_with_white(accent, 0.25);
    const QColor button = mixed_with_white(accent, 0.4);
    p.setColor(QPalette::Window, tint);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, mixed_with_white(accent, 0.1));
    p.setColor(QPalette::Mid, accent);
    p.setColor(QPalette::Dark, accent.darker(130));
    QApplication::setPalette(p);

    const QString frame = rgb(accent);
    // %1 is the accent itself for the frames, %2 a slightly darker accent for selected menu items,
    // and %3 the accent mixed 15 % with white for the status bar.
    qApp->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid %1; border-radius: 3px; margin-top: 0px;"
                                       " background-color: palette(window); }\n"
                                       "QGroupBox::title { subcontrol-origin: padding; left: 6px; top: -1px; }\n"
                                       "QMenuBar { background-color: %1; }\n"
                                       "QMenuBar::item:selected, QMenu::item:selected { background-color: %2; }\n"
                                       "QStatusBar { background-color: %3; border-top: 1px solid %1; }\n")
                            .arg(frame, rgb(accent.darker(115)), rgb(mixed_with_white(accent, 0.15))));
}

} // namespace

QColor scheme_colour(int scheme)
{
    switch (scheme) {
    case 1: return QColor(123, 158, 189);
    case 2: return QColor(164, 185, 127);
    case 3: return QColor(198, 197, 215);
    default: return QColor();
    }
}

bool apply(const QString &value)
{
    // Setting the same style sheet again re-polishes every widget and moves
    // the status line by a few pixels: a new transcript keeps the look.
    static QString applied;
    const bool scheme = value == QLatin1String("1") || value == QLatin1String("2") || value == QLatin1String("3");
    // Values other than "1" to "4" return false before anything changes, so the current look and
    // the remembered value stay as they are.
    if (!scheme && value != QLatin1String("4"))
        return false;
    if (value == applied)
        return true;
    if (scheme)
        apply_scheme(scheme_colour(value.toInt()));
    else
        apply_plain();
    applied = value;
    return true;
}

} // namespace visual_style
