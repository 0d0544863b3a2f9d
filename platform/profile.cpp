/*
 * Reads and rewrites INI files the way the Windows profile functions do. Reader::parse() decodes
 * the whole file as UTF-8 or GB18030, splits it into lines and keeps case-folded sections and
 * keys, each first occurrence winning. read_file() keeps one shared parse and reuses it while the
 * bytes read are unchanged. rewrite() works on the file's byte lines instead, decoding each only
 * to recognise headers and keys, so every line it does not change is written back byte for byte.
 * write_strings() reads the file, passes it to rewrite() and writes the result through safe_file.
 */
#include "platform/profile.h"

#include "platform/gbk.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <vector>

namespace profile {

namespace {

const QByteArray bom("\xEF\xBB\xBF");

// Only space and tab count as blanks; any other whitespace stays part of a name or value.
bool is_blank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trim_blanks(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// Lookups fold names the same way parse() stores them: blanks trimmed, then case-folded.
QString fold(const QString &name)
{
    return trim_blanks(name).toCaseFolded();
}

// Splits on CR LF, LF or a lone CR, so files from any editor read the same.
QList<QStringView> split_lines(QStringView text)
{
    // For example "a\r\nb\rc\n" gives "a", "b", "c"; a final line end adds no empty line.
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The section name of a "[name]" line, or a null string for any other line.
QString section_name(QStringView line)
{
    const QString trimmed = trim_blanks(line);
    if (!trimmed.startsWith(u'['))
        return {};
    // The first ']' ends the name and anything after it is ignored: "[ Main ] x" gives "Main".
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return {};
    return trim_blanks(QStringView(trimmed).mid(1, close - 1));
}

// Key name of a "name=value" line, or a null string.
QString key_name(QStringView line)
{
    // The first '=' splits the line, so "a=b=c" has the key "a" and the value "b=c"; a line
    // without '=' is no key.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {};
    return trim_blanks(line.left(eq));
}

QString cut_to_buffer(const QString &value)
{
    // No UTF-16 unit takes more than four bytes, so up to 2559 units (10236 bytes at most) pass
    // without encoding. The limit is counted in GB18030 bytes even for a UTF-8 file.
    if (value.size() * 4 <= max_value_bytes)
        return value; // even four bytes per character fits
    const QByteArray bytes = gbk::encode_gb18030(value);
    if (bytes.size() <= max_value_bytes)
        return value;
    // Keep whole characters only: drop a character that lost its last bytes.
    QString cut = gbk::decode_gb18030(bytes.left(max_value_bytes));
    while (!cut.isEmpty() && gbk::encode_gb18030(cut).size() > max_value_bytes)
        cut.chop(1);
    if (cut.endsWith(QChar::ReplacementCharacter))
        cut.chop(1);
    return cut;
}

QString clean_value(QStringView raw)
{
    QString value = trim_blanks(raw);
    if (value.size() >= 2) {
        const QChar first = value.front();
        // Only a matching pair at both ends is removed, and only one pair: "'x'" gives x, a lone
        // '"' stays.
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return cut_to_buffer(value);
}

bool is_utf8(const QByteArray &bytes, FileText file_text)
{
    // A byte-order mark is never GB18030 text: keep a template saved by an editor.
    return file_text == FileText::Gb18030 ? bytes.startsWith(bom) : gbk::file_text_is_utf8(bytes);
}

QString decode(const QByteArray &bytes, bool utf8)
{
    if (!utf8)
        return gbk::decode_gb18030(bytes);
    // The bom is dropped so that it does not become part of the first line's text.
    return QString::fromUtf8(bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes);
}

// One line of a file as bytes: its text and its own line end ("" on a last
// line without one).
struct Line
{
    QByteArray bytes;
    QByteArray end;
    QString text;
};

std::vector<Line> split_byte_lines(const QByteArray &bytes, bool utf8)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // CR and LF never occur inside a GB18030 or UTF-8 sequence.
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            // CR LF is one two-byte end, and a lone CR or LF is one byte: "a\r\nb" gives "a" with
            // end "\r\n" and "b" with an empty end.
            const qsizetype end_size = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            lines.push_back({bytes.mid(start, i - start), bytes.mid(i, end_size), QString()});
            i += end_size - 1;
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.push_back({bytes.mid(start), QByteArray(), QString()});
    if (utf8) {
        for (Line &line : lines)
            line.text = decode(line.bytes, true);
        return lines;
    }
    QList<QByteArray> pieces;
    pieces.reserve(static_cast<qsizetype>(lines.size()));
    for (const Line &line : lines)
        pieces.append(line.bytes);
    const QList<QString> texts = gbk::decode_gb18030_each(pieces);
    // Decoded texts are matched to their lines by index.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].text = texts[static_cast<qsizetype>(i)];
    return lines;
}

bool has_line_break(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

QString resolve_ignoring_case(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir dir = info.dir();
    const QString wanted = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}

Reader::Reader(const QString &path, FileText file_text)
{
    // An unreadable file leaves the reader empty, so every value reads as "".
    if (const Result<safe_file::Contents> file = safe_file::read(path.trimmed()))
        parse(file->bytes, file_text);
}

Reader Reader::from_bytes(const QByteArray &bytes, FileText file_text)
{
    Reader reader;
    reader.parse(bytes, file_text);
    return reader;
}

void Reader::parse(const QByteArray &bytes, FileText file_text)
{
    const QString text = decode(bytes, is_utf8(bytes, file_text));
    QHash<QString, QString> *current = nullptr;
    for (QStringView line : split_lines(text)) {
        const QString section = section_name(line);
        if (!section.isNull()) {
            // The first section of a name wins, as with the Windows reader.
            const QString folded = section.toCaseFolded();
            // A repeated section sets current to null, so its keys are skipped and not merged:
            // after "[A] x=1 [a] x=2 y=3", A holds only x=1.
            current = sections_.contains(folded) ? nullptr : &sections_[folded];
            continue;
        }
        // Lines before the first section header belong to no section and are ignored.
        if (!current)
            continue;
        const QString key = key_name(line);
        if (key.isNull())
            continue;
        const QString folded = key.toCaseFolded();
        // Within a section the first line of a key wins; later lines of the same key are ignored.
        if (!current->contains(folded))
            current->insert(folded, clean_value(line.mid(line.indexOf(u'=') + 1)));
    }
}

QString Reader::value(const QString &section, const QString &key) const
{
    // A missing section or key gives a null QString, which reads as "".
    const auto s = sections_.constFind(fold(section));
    if (s == sections_.cend())
        return QString();
    return s->value(fold(key));
}

bool Reader::has_section(const QString &section) const
{
    return sections_.contains(fold(section));
}

std::shared_ptr<const Reader> read_file(const QString &path)
{
    // One parse is kept for all paths, and it is matched by bytes, not by path: reading another
    // file replaces it. Callers still holding the old shared_ptr keep a valid Reader.
    static QMutex mutex; // reads may come from the waits' worker threads
    static QByteArray last_bytes;
    static std::shared_ptr<const Reader> last;
    const Result<safe_file::Contents> file = safe_file::read(path.trimmed());
    // An unreadable file gives the parse of empty bytes, the same as an empty file.
    const QByteArray bytes = file ? file->bytes : QByteArray();
    const QMutexLocker lock(&mutex);
    if (!last || bytes != last_bytes) {
        last = std::make_shared<const Reader>(Reader::from_bytes(bytes));
        last_bytes = bytes;
    }
    return last;
}

QString read_string(const QString &path, const QString &section, const QString &key)
{
    return read_file(path)->value(section, key);
}

Result<QByteArray> rewrite(const QByteArray &bytes, const QList<Change> &changes, FileText file_text)
{
    const auto refuse = [](const QString &reason) { return Failure(reason); };
    const bool utf8 = is_utf8(bytes, file_text);
    const auto encode = [utf8](const QString &text, bool *ok) {
        if (utf8) {
            *ok = QString::fromUtf8(text.toUtf8()) == text;
            return text.toUtf8();
        }
        return gbk::encode_gb18030(text, ok);
    };

    std::vector<Line> lines = split_byte_lines(bytes, utf8);
    for (const Change &change : changes) {
        const QString section = trim_blanks(change.section);
        const QString key = trim_blanks(change.key);
        // Changes apply one after another to the same lines, so a later change sees lines an
        // earlier one added. A refusal anywhere returns only the failure, with no bytes.
        if (has_line_break(change.value) || has_line_break(key) || has_line_break(section))
            return refuse(QStringLiteral("line break in [%1] %2").arg(section, key));
        // A key with '=' or starting with '[' would read back as another key or as a header, and a
        // section with ']' would end early.
        if (key.isEmpty() || key.contains(u'=') || key.startsWith(u'[') || section.contains(u']'))
            return refuse(QStringLiteral("unusable name [%1] %2").arg(section, key));

        bool ok = false;
        const QString new_text = key + u'=' + change.value;
        // When an existing line is replaced, only its bytes and text change and it keeps its own
        // line end; the CR LF is used only for a new line.
        Line new_line{encode(new_text, &ok), QByteArrayLiteral("\r\n"), new_text};
        if (!ok)
            return refuse(QStringLiteral("text the file cannot hold in [%1] %2").arg(section, key));

        const QString wanted_section = section.toCaseFolded();
        const QString wanted_key = key.toCaseFolded();
        // The first header of that name is the target, the same section Reader keeps.
        size_t section_at = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            const QString name = section_name(lines[i].text);
            if (!name.isNull() && name.toCaseFolded() == wanted_section) {
                section_at = i;
                break;
            }
        }

        size_t insert_at = lines.size();
        bool replaced = false;
        if (section_at < lines.size()) {
            size_t last_content = section_at;
            // The search stops at the next header, so keys after a repeated header are never
            // matched.
            for (size_t i = section_at + 1; i < lines.size(); ++i) {
                if (!section_name(lines[i].text).isNull())
                    break;
                const QString name = key_name(lines[i].text);
                if (!name.isNull() && name.toCaseFolded() == wanted_key) {
                    lines[i].bytes = new_line.bytes;
                    lines[i].text = new_line.text;
                    replaced = true;
                    break;
                }
                // Blank lines are skipped when finding the section's end, so a new key goes right
                // after the last non-blank line: in "[A]\r\nx=1\r\n\r\n[B]", y= goes at index 2,
                // before the blank line.
                if (!trim_blanks(lines[i].text).isEmpty())
                    last_content = i;
            }
            insert_at = last_content + 1;
        }
        if (replaced)
            continue;
        std::vector<Line> added;
        // A header is added only when no section matched, and then at the end of the file.
        if (section_at == lines.size()) {
            const QString header = u'[' + section + u']';
            added.push_back({encode(header, &ok), QByteArrayLiteral("\r\n"), header});
            if (!ok)
                return refuse(QStringLiteral("text the file cannot hold in [%1]").arg(section));
        }
        added.push_back(new_line);
        // A last line without a line end gets one before a line follows it.
        if (insert_at > 0 && lines[insert_at - 1].end.isEmpty())
            lines[insert_at - 1].end = QByteArrayLiteral("\r\n");
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), added.begin(), added.end());
    }

    QByteArray out;
    out.reserve(bytes.size() + 256);
    for (const Line &line : lines)
        out += line.bytes + line.end;
    if (out.isNull())
        out = QByteArray("", 0);
    return out;
}

Status write_strings(const QString &path, const QList<Change> &changes, FileText file_text,
                     const safe_file::WriteOptions &options)
{
    const QString target = path.trimmed();
    const Result<safe_file::Contents> file = safe_file::read(target);
    // A missing file goes ahead from empty bytes and is created.
    if (!file && file.kind() != ErrorKind::Missing)
        return file.failure(); // rewriting it would drop its other keys
    // A partly read file (cut) would lose its tail if it were rewritten.
    if (file && file->cut)
        return Failure(QStringLiteral("too large to rewrite: ") + target, ErrorKind::TooLarge);
    const Result<QByteArray> bytes = rewrite(file ? file->bytes : QByteArray(), changes, file_text);
    if (!bytes)
        return bytes.failure();
    return safe_file::write(target, bytes.value(), options);
}

} // namespace profile
