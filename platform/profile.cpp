#include "platform/profile.h"

#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace profile {

namespace {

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

QString fold(const QString &name)
{
    return trim_blanks(name).toCaseFolded();
}

// Splits on CR LF, LF or a lone CR, so files from any editor read the same.
QList<QStringView> split_lines(QStringView text)
{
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
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return {};
    return trim_blanks(QStringView(trimmed).mid(1, close - 1));
}

// Key name of a "name=value" line, or a null string.
QString key_name(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {};
    return trim_blanks(line.left(eq));
}

QString cut_to_buffer(const QString &value)
{
    if (value.size() * 2 <= max_value_bytes)
        return value; // even two bytes per character fits
    const QByteArray bytes = gbk::encode(value);
    if (bytes.size() <= max_value_bytes)
        return value;
    // Keep whole characters only: drop a lead byte that lost its trail byte.
    QString cut = gbk::decode(bytes.left(max_value_bytes));
    while (!cut.isEmpty() && gbk::byte_length(cut) > max_value_bytes)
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
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return cut_to_buffer(value);
}

QString decode(const QByteArray &bytes, FileText file_text)
{
    // A byte-order mark is never GBK text: keep a template saved by an editor.
    if (file_text == FileText::Gbk && !bytes.startsWith("\xEF\xBB\xBF"))
        return gbk::decode(bytes);
    return gbk::decode_file_text(bytes);
}

QByteArray read_file(const QString &path)
{
    QFile file(resolve_ignoring_case(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Writes a temporary file beside the target and renames it over the target,
// so readers and a crash see the old file or the new one, never a torn one.
// No fsync: a template is rewritten once per key, and a flush per rewrite
// made saving a transcript take over half a second on a busy disk; replacing
// by rename is itself ordered after the data on ext4 (auto_da_alloc).
bool replace_file(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QFileInfo target_info(target);

    QFile temp;
    for (int attempt = 0; attempt < 10 && !temp.isOpen(); ++attempt) {
        temp.setFileName(target_info.absolutePath() + QStringLiteral("/.") + target_info.fileName() + u'.'
                         + QString::number(QRandomGenerator::global()->generate(), 36)
                         + QStringLiteral(".tmp"));
        // Created with the usual mode less the umask, as a new file would be.
        if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !temp.exists())
            return false;
    }
    if (!temp.isOpen())
        return false;
    if (target_info.exists())
        temp.setPermissions(target_info.permissions());

    // A short write (full disk, quota) must never replace the old file.
    const bool written = temp.write(bytes) == bytes.size() && temp.flush();
    temp.close();
    std::error_code error;
    if (written && temp.error() == QFileDevice::NoError) {
        std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
        if (!error)
            return true;
    }
    temp.remove();
    return false;
}

} // namespace

bool flush_to_disk(const QString &path)
{
    const auto sync = [](const QString &name) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    return sync(path) && sync(QFileInfo(path).absolutePath());
}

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
    parse(read_file(path.trimmed()), file_text);
}

Reader Reader::from_bytes(const QByteArray &bytes)
{
    Reader reader;
    reader.parse(bytes, FileText::Detect);
    return reader;
}

void Reader::parse(const QByteArray &bytes, FileText file_text)
{
    const QString text = decode(bytes, file_text);
    QHash<QString, QString> *current = nullptr;
    for (QStringView line : split_lines(text)) {
        const QString section = section_name(line);
        if (!section.isNull()) {
            // The first section of a name wins, as with the Windows reader.
            const QString folded = section.toCaseFolded();
            current = sections_.contains(folded) ? nullptr : &sections_[folded];
            continue;
        }
        if (!current)
            continue;
        const QString key = key_name(line);
        if (key.isNull())
            continue;
        const QString folded = key.toCaseFolded();
        if (!current->contains(folded))
            current->insert(folded, clean_value(line.mid(line.indexOf(u'=') + 1)));
    }
}

QString Reader::value(const QString &section, const QString &key) const
{
    const auto s = sections_.constFind(fold(section));
    if (s == sections_.cend())
        return QString();
    return s->value(fold(key));
}

bool Reader::has_section(const QString &section) const
{
    return sections_.contains(fold(section));
}

QString read_string(const QString &path, const QString &section, const QString &key)
{
    return Reader(path).value(section, key);
}

bool write_string(const QString &path, const QString &section, const QString &key,
                  const QString &value, FileText file_text)
{
    const QString target = resolve_ignoring_case(path.trimmed());
    QStringList lines;
    {
        QFile file(target);
        if (file.open(QIODevice::ReadOnly)) {
            const QString text = decode(file.readAll(), file_text);
            for (QStringView line : split_lines(text))
                lines.append(line.toString());
        } else if (file.exists()) {
            return false; // rewriting a file we cannot read would drop its other keys
        }
    }

    const QString wanted_section = fold(section);
    const QString wanted_key = fold(key);
    const QString new_line = trim_blanks(key) + u'=' + value;

    qsizetype section_at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = section_name(lines[i]);
        if (!name.isNull() && name.toCaseFolded() == wanted_section) {
            section_at = i;
            break;
        }
    }

    if (section_at < 0) {
        lines.append(u'[' + trim_blanks(section) + u']');
        lines.append(new_line);
    } else {
        qsizetype last_content = section_at;
        qsizetype i = section_at + 1;
        bool replaced = false;
        for (; i < lines.size(); ++i) {
            if (!section_name(lines[i]).isNull())
                break;
            const QString name = key_name(lines[i]);
            if (!name.isNull() && name.toCaseFolded() == wanted_key) {
                lines[i] = new_line;
                replaced = true;
                break;
            }
            if (!trim_blanks(lines[i]).isEmpty())
                last_content = i;
        }
        if (!replaced)
            lines.insert(last_content + 1, new_line);
    }

    const QByteArray bytes = gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return replace_file(target, bytes);
}

} // namespace profile
