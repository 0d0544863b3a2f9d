#include "net/url_parts.h"

namespace net {

namespace {

QString host_part(const QString &url)
{
    const QLatin1StringView scheme("http://");
    // Without the scheme, the host part runs from the start of the string, so "example.com:81/x"
    // gives "example.com:81".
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
        // Clamping inside the loop keeps value in range however many digits follow: "99999999999"
        // gives 2147483647, and with a leading "-" it gives -2147483647.
        if (value > 0x7fffffff)
            value = 0x7fffffff; // no wrap-around: an absurd port stays absurd
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

UrlParts split_url(const QString &url)
{
    const QString part = host_part(url);
    const qsizetype colon = part.indexOf(u':');
    UrlParts parts;
    parts.host = lower_ascii(colon < 0 ? part : part.left(colon));
    parts.port = colon < 0 ? 80 : leading_number(part.mid(colon + 1));
    const qsizetype at = url.indexOf(parts.host, 0, Qt::CaseInsensitive);
    const qsizetype slash = at < 0 ? -1 : url.indexOf(u'/', at);
    parts.path = slash < 0 ? QStringLiteral("/") : url.mid(slash);
    return parts;
}

QString host_of(const QString &url)
{
    return split_url(url).host;
}

int port_of(const QString &url)
{
    return split_url(url).port;
}

QString path_of(const QString &url)
{
    return split_url(url).path;
}

} // namespace net
