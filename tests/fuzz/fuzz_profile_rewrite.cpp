// libFuzzer target for a template rewrite (GB18030): any section, key and
// value into any file. A refusal must have its reason; otherwise the key
// reads back, and every other line keeps its bytes (a last line without a
// line end may gain one before a line added after it).
#include "platform/gbk.h"
#include "platform/profile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Line
{
    QByteArray text;
    QByteArray end;
    bool operator==(const Line &) const = default;
};

std::vector<Line> byte_lines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            const qsizetype n = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            lines.push_back({bytes.mid(start, i - start), bytes.mid(i, n)});
            i += n - 1;
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.push_back({bytes.mid(start), QByteArray()});
    return lines;
}

bool blank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmed_blanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

bool breaks(const QString &s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString section = QString::fromStdString(in.ConsumeRandomLengthString(12));
    const QString key = QString::fromStdString(in.ConsumeRandomLengthString(12));
    const QString value = QString::fromStdString(in.ConsumeRandomLengthString(40));
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray before(rest.data(), static_cast<qsizetype>(rest.size()));

    const Result<QByteArray> rewritten = profile::rewrite(before, {{section, key, value}}, profile::FileText::Gb18030);
    const QString s = trimmed_blanks(section), k = trimmed_blanks(key);
    const bool must_refuse = breaks(section) || breaks(key) || breaks(value) || k.isEmpty() || k.contains(u'=')
        || k.startsWith(u'[') || s.contains(u']');
    if (!rewritten) {
        if (!must_refuse || rewritten.reason().isEmpty())
            std::abort();
        return 0;
    }
    if (must_refuse)
        std::abort();
    const QByteArray &after = rewritten.value();

    // Every old line is still there with its bytes, in order: at most one
    // replaced in place, or one or two added.
    const std::vector<Line> old_lines = byte_lines(before);
    const std::vector<Line> new_lines = byte_lines(after);
    size_t prefix = 0;
    while (prefix < old_lines.size() && prefix < new_lines.size() && old_lines[prefix] == new_lines[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < old_lines.size() - prefix && suffix < new_lines.size() - prefix
           && old_lines[old_lines.size() - 1 - suffix] == new_lines[new_lines.size() - 1 - suffix])
        ++suffix;
    const size_t old_changed = old_lines.size() - prefix - suffix;
    const size_t new_changed = new_lines.size() - prefix - suffix;
    if (old_changed > 1 || new_changed > 3)
        std::abort();
    if (old_changed == 1) {
        const Line &o = old_lines[prefix];
        const Line &n = new_lines[prefix];
        // Replaced in place (same line end), or a last line that gained its
        // line end before the added lines.
        const bool replaced = new_changed == 1 && o.end == n.end;
        const bool ended = o.end.isEmpty() && n.text == o.text && n.end == "\r\n" && new_changed >= 2;
        if (!replaced && !ended)
            std::abort();
    }

    // The key reads back (where the read rules give the value unchanged).
    const bool plain = !value.isEmpty() && trimmed_blanks(value) == value && !value.startsWith(u'"')
        && !value.startsWith(u'\'') && !value.contains(QChar::ReplacementCharacter);
    if (plain) {
        const profile::Reader reader = profile::Reader::from_bytes(after, profile::FileText::Gb18030);
        if (reader.value(section, key) != value)
            std::abort();
    }
    return 0;
}
