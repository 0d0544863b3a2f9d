/*
 * Converts between QString and GBK or GB18030 bytes with Qt's string converters, and picks an
 * encoding for hand-edited file text. encode, decode and holds each build a converter per call.
 * decode_file_text takes a UTF-8 byte-order mark first, then UTF-8 that decodes without error and
 * holds a CJK ideograph, and otherwise falls back to GB18030.
 */
#include "platform/gbk.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

QByteArray encode(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

bool holds(const QString &text)
{
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    // The way back as well: a character GBK lacks may come out as "?"
    // without the encoder saying so.
    return !encoder.hasError() && decode(bytes) == text;
}

qsizetype byte_length(const QString &text)
{
    return encode(text).size();
}

QByteArray encode_gb18030(const QString &text, bool *ok)
{
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(text);
    if (ok) {
        // Qt drops a lone surrogate without flagging it: compare the way back.
        *ok = !encoder.hasError() && decode_gb18030(bytes) == text;
    }
    return bytes;
}

QString decode_gb18030(const QByteArray &bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

QList<QString> decode_gb18030_each(const QList<QByteArray> &pieces)
{
    QStringDecoder decoder("GB18030");
    QList<QString> texts;
    texts.reserve(pieces.size());
    for (const QByteArray &piece : pieces) {
        // Reset so that a piece ending mid-character does not carry partial state into the next
        // one; each line decodes on its own.
        decoder.resetState();
        texts.append(decoder.decode(piece));
    }
    return texts;
}

namespace {

bool cjk_ideograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF)    // extension A
        || (c >= 0x4E00 && c <= 0x9FFF)    // unified ideographs
        || (c >= 0xF900 && c <= 0xFAFF)    // compatibility ideographs
        || (c >= 0x20000 && c <= 0x3FFFF); // extensions B and later
}

} // namespace

bool file_text_is_utf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    // Stateless: an incomplete sequence at the end counts as an error here rather than being held
    // back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    // Plain ASCII is valid UTF-8 but has no ideograph, so it is read as GB18030, which decodes
    // ASCII the same way.
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (cjk_ideograph(c))
            return true;
    }
    return false;
}

QString decode_file_text(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    if (file_text_is_utf8(bytes))
        return QString::fromUtf8(bytes);
    return decode_gb18030(bytes);
}

} // namespace gbk
