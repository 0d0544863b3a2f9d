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

qsizetype byte_length(const QString &text)
{
    return encode(text).size();
}

namespace {

// Characters a hand-written Chinese settings file holds besides ASCII.
bool plausible(char32_t c)
{
    return (c >= 0xA0 && c <= 0xFF)          // Latin-1: · × ° é
        || (c >= 0x2000 && c <= 0x27FF)      // punctuation, symbols, ①
        || (c >= 0x2E80 && c <= 0x9FFF)      // CJK radicals, punctuation, kana, ideographs
        || (c >= 0xF900 && c <= 0xFAFF)      // compatibility ideographs
        || (c >= 0xFE30 && c <= 0xFE4F)      // vertical forms
        || (c >= 0xFF00 && c <= 0xFFEF)      // full-width forms
        || (c >= 0x20000 && c <= 0x3FFFF);   // extension ideographs
}

// GBK pairs are often valid UTF-8 by chance (D6 B5 is U+05B5), so a file only
// counts as UTF-8 when it decodes cleanly to characters Chinese text uses.
bool looks_like_utf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    for (const uint c : QStringView(text).toUcs4()) {
        if (c >= 0x80 && !plausible(c))
            return false;
    }
    return true;
}

} // namespace

QString decode_file_text(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    if (looks_like_utf8(bytes))
        return QString::fromUtf8(bytes);
    return decode(bytes);
}

} // namespace gbk
