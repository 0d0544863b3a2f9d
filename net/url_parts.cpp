#include "net/url_parts.h"

namespace net {

namespace {

QString host_part(const QString &url)
{
    const QLatin1StringView scheme("http://");
    if (!url.startsWith(scheme, Qt::CaseInsensitive)) {
        const qsizetype slash = url.indexOf(u'/');
        return slash < 0 ? url : url.left(slash);
    }
    const qsizetype slash = url.indexOf(u'/', scheme.size());
    return slash < 0 ? url.mid(scheme.size()) : url.mid(scheme.size(), slash - scheme.size());
}

QString lower_ascii(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

// atoi: leading blanks, an optional sign, then digits.
int leading_number(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 0x7fffffff)
            value = 0x7fffffff; // no wrap-around: an absurd port stays absurd
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

QString host_of(const QString &url)
{
    const QString part = host_part(url);
    const qsizetype colon = part.indexOf(u':');
    return lower_ascii(colon < 0 ? part : part.left(colon));
}

int port_of(const QString &url)
{
    const QString part = host_part(url);
    const qsizetype colon = part.indexOf(u':');
    return colon < 0 ? 80 : leading_number(part.mid(colon + 1));
}

QString path_of(const QString &url)
{
    const qsizetype at = url.indexOf(host_of(url), 0, Qt::CaseInsensitive);
    const qsizetype slash = at < 0 ? -1 : url.indexOf(u'/', at);
    return slash < 0 ? QStringLiteral("/") : url.mid(slash);
}

} // namespace net
