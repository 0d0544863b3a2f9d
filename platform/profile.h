#pragma once

#include "platform/safe_file.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// Private-profile (INI) files as the Windows profile functions read and write
// them: case-insensitive names, trimmed values, one pair of quotes removed,
// a value seen up to 10239 bytes, a missing file/section/key reads as "".
// Paths are taken exactly as given (Set.ini's own case-blind lookup is
// paths::set_ini()).
namespace profile {

constexpr qsizetype max_value_bytes = 10239;

// How the bytes of a file become text. Set.ini may have been saved as UTF-8
// by a hand editor (gbk::decode_file_text() decides); the program's own files
// (templates) are GB18030 unless they start with a UTF-8 byte-order mark.
enum class FileText { Detect, Gb18030 };

// Parses the file once and answers any number of lookups; what a single
// read_string() does for every call. Only regular files are read, and only
// their first 64 MB.
class Reader
{
public:
    explicit Reader(const QString &path, FileText file_text = FileText::Detect);
    QString value(const QString &section, const QString &key) const;
    bool has_section(const QString &section) const;

    // Parses text already in memory (the fuzz targets and tests use it).
    static Reader from_bytes(const QByteArray &bytes, FileText file_text = FileText::Detect);

private:
    Reader() = default;
    void parse(const QByteArray &bytes, FileText file_text);
    QHash<QString, QHash<QString, QString>> sections_;
};

// The parse of what the file holds now. The file is read every time; the
// parse of the bytes read last time is kept, as Set.ini is read key by key
// a few times at every start and new transcript. A file that cannot be read
// reads as empty.
std::shared_ptr<const Reader> read_file(const QString &path);

QString read_string(const QString &path, const QString &section, const QString &key);

struct Change
{
    QString section;
    QString key;
    QString value;
};

// Applies the changes in order to the bytes of a file: a key that is present
// is replaced in its line, a missing key goes at the end of its section, a
// missing section at the end of the file. Every other line keeps its bytes
// (its line end included); new lines end in CR LF. A value, key or section
// holding CR or LF, a key holding "=", a section holding "]", or text the
// file's encoding cannot hold is refused, with the reason.
Result<QByteArray> rewrite(const QByteArray &bytes, const QList<Change> &changes, FileText file_text);

// rewrite() on the file at path, replaced atomically through
// safe_file::write(). A file that cannot be read whole is not rewritten.
// Writers that may meet (two windows, two programs) hold a FileLock on the
// file's folder around it.
Status write_strings(const QString &path, const QList<Change> &changes, FileText file_text = FileText::Detect,
                     const safe_file::WriteOptions &options = {});

inline bool write_string(const QString &path, const QString &section, const QString &key, const QString &value,
                         FileText file_text = FileText::Detect)
{
    return write_strings(path, {{section, key, value}}, file_text).ok();
}

// The path itself if it exists, else a file of the same folder whose name
// differs only in letter case, else the path unchanged.
QString resolve_ignoring_case(const QString &path);

} // namespace profile
