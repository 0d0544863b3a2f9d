#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The one GBK boundary of the program: text is UTF-8/QString inside and GBK in
// every file the program writes. Layout rules count GBK bytes.
namespace gbk {

QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// Whether GBK holds every character of the text (encode() writes "?" for
// the others: 😀, 𠮷, 䶮).
bool holds(const QString &text);

// Byte length of the text once written as GBK.
qsizetype byte_length(const QString &text);

// GB18030: byte for byte GBK for every GBK character, and it holds the rest
// of Unicode (䶮, 𠮷, Korean, emoji) where GBK would write "?". Templates are
// read and written in it. encode_gb18030 gives false in ok when the text has
// something no encoding can hold (a lone surrogate).
QByteArray encode_gb18030(const QString &text, bool *ok = nullptr);
QString decode_gb18030(const QByteArray &bytes);
// Each piece on its own (the lines of a file), with one converter for all.
QList<QString> decode_gb18030_each(const QList<QByteArray> &pieces);

// Text of a file that a user may have edited by hand: UTF-8 when it starts
// with a byte-order mark, or when it is valid UTF-8 and holds at least one
// CJK ideograph; anything else is GB18030 (short GBK texts often pass for
// UTF-8: 卢梅 is C2 AC C3 B7, "¬÷"). Invalid sequences come back as U+FFFD,
// never as a failure.
QString decode_file_text(const QByteArray &bytes);

// Whether decode_file_text() reads these bytes as UTF-8.
bool file_text_is_utf8(const QByteArray &bytes);

} // namespace gbk
