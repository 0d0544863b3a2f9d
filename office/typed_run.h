#pragma once

#include <QString>

namespace office {

// Paragraph alignment as Word numbers it (wdAlignParagraph*).
enum class Alignment { Left = 0, Center = 1, Right = 2, Justify = 3 };
enum class Bold { Off, On };
enum class Underline { Off, On };

// A piece of text typed into the document with the formatting in force.
struct TypedRun
{
    QString text; // as typed; "\r\n" ends a paragraph, "\f" breaks the page
    double font_size = 10.5;
    bool bold = false;
    bool underline = false;
    Alignment alignment = Alignment::Justify; // of the paragraph the run starts in

    friend bool operator==(const TypedRun &, const TypedRun &) = default;
};

} // namespace office
