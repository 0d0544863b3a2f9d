#pragma once

#include <QByteArray>
#include <QString>

// The one GBK boundary of the program: text is UTF-8/QString inside and GBK in
// every file the program writes. Layout rules count GBK bytes.
namespace gbk {

QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// Byte length of the text once written as GBK.
qsizetype byte_length(const QString &text);

// Text of a file that a user may have edited by hand: a file that is valid
// UTF-8 as a whole (with a byte-order mark, or decoding to the characters a
// Chinese text holds) is UTF-8, anything else is GBK. Invalid GBK sequences
// come back as U+FFFD, never as a failure.
QString decode_file_text(const QByteArray &bytes);

} // namespace gbk
