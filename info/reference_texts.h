#pragma once

#include <QString>

// The reading matter the program carries. Lines end in CR LF.
namespace info {

// The legal reference of the rules window, beginning with an empty line.
QString rules_text();

// The guide "监察笔录制作过程" as it is written to its scratch file.
QString guide_text();

} // namespace info
