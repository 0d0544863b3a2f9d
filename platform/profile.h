#pragma once

#include <QHash>
#include <QString>

// Private-profile (INI) files as the Windows profile functions read and write
// them: case-insensitive names, trimmed values, one pair of quotes removed,
// a value seen up to 10239 bytes, a missing file/section/key reads as "".
namespace profile {

constexpr qsizetype max_value_bytes = 10239;

// How the bytes of a file become text. Set.ini may have been saved as UTF-8
// by a hand editor; the program's own files (templates) are always GBK, and a
// short GBK text can pass for UTF-8 (C3 BB, 没, reads as û).
enum class FileText { Detect, Gbk };

// Parses the file once and answers any number of lookups; what a single
// read_string() does for every call.
class Reader
{
public:
    explicit Reader(const QString &path, FileText file_text = FileText::Detect);
    QString value(const QString &section, const QString &key) const;
    bool has_section(const QString &section) const;

    // Parses text already in memory (the fuzz target and tests use it).
    static Reader from_bytes(const QByteArray &bytes);

private:
    Reader() = default;
    void parse(const QByteArray &bytes, FileText file_text);
    QHash<QString, QHash<QString, QString>> sections_;
};

QString read_string(const QString &path, const QString &section, const QString &key);

// Updates key in place, appends a missing key at the end of its section,
// creates the section or the file when missing. Everything else stays as it
// was. Lines end in CR LF, text is GBK, and the file is replaced atomically
// (a temporary file in the same folder renamed over it). False on failure.
bool write_string(const QString &path, const QString &section, const QString &key,
                  const QString &value, FileText file_text = FileText::Detect);

// Forces the file and its folder entry to disk (fsync of both). Rewrites go
// without a flush each, for speed; a caller flushes once when a set of
// rewrites is complete.
bool flush_to_disk(const QString &path);

// The path itself if it exists, else a file of the same folder whose name
// differs only in letter case, else the path unchanged.
QString resolve_ignoring_case(const QString &path);

} // namespace profile
