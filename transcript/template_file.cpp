/*
 * Names, writes, snapshots and loads the GB18030 template files kept in BL. The file name is built
 * from the form's start date, work unit and name, with characters unusable on Linux or Windows
 * replaced. Writes, snapshots and restores all take a lock on the BL folder, and writes go through
 * safe_file confined to BL. snapshot_template and restore_template together put a template back
 * when a save is abandoned.
 */
#include "transcript/template_file.h"

#include "platform/file_lock.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "transcript/template_keys.h"
#include "transcript/transcript_log.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace transcript {

namespace {

const QString section = QStringLiteral("set");
const QString notes_key = QStringLiteral("beizu");

// Long enough for any other save to finish its rewrite.
constexpr int lock_timeout_ms = 10000;

// The lock every template write of BL takes (the folder itself is locked).
std::unique_ptr<FileLock> lock_bl()
{
    // mkpath runs first because the lock is taken on the folder itself, which must exist.
    QDir().mkpath(paths::bl_dir());
    return std::make_unique<FileLock>(paths::bl_dir(), lock_timeout_ms);
}

safe_file::WriteOptions template_write_options()
{
    safe_file::WriteOptions options;
    options.confined_to = paths::bl_dir();
    return options;
}

bool unsafe_in_file_name(QChar c)
{
    // These are control characters below U+0020 and the nine characters Windows refuses in file
    // names; for example "A/B:C" becomes "A_B_C".
    return c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c);
}

// Device names Windows will not open as files, whatever follows the first dot.
bool reserved_on_windows(const QString &name)
{
    // The stem is cut at the first dot, trimmed and upper-cased before the lookup, so "nul.txt"
    // and " Con " both match.
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),  QStringLiteral("NUL"),
        QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
        QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
        QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"), QStringLiteral("LPT7"),
        QStringLiteral("LPT8"), QStringLiteral("LPT9"),
    };
    return devices.contains(stem);
}

QString safe_file_name(QString name)
{
    for (QChar &c : name) {
        if (unsafe_in_file_name(c))
            c = u'_';
    }
    // Here "." becomes "_" and ".." becomes "__", so no name refers to the folder or its parent.
    if (name == u"." || name == u"..")
        name.fill(u'_');
    // For example "PRN" becomes "_PRN", and a name starting with "." because the start year is
    // empty gains a leading "_".
    if (reserved_on_windows(name) || name.startsWith(u'.'))
        name.prepend(u'_');
    return name;
}

} // namespace

QString transcript_base_name(const TranscriptForm &form)
{
    const QString raw = form.text({Field::StartYear}) + u'.' + form.text({Field::StartMonth}) + u'.'
        + form.text({Field::StartDay}) + u'-' + form.text({Field::WorkUnit}) + u'-' + form.text({Field::Name});
    return safe_file_name(raw);
}

QString template_path(const TranscriptForm &form)
{
    return paths::in_bl(transcript_base_name(form) + QStringLiteral(".ini"));
}

QString document_path(const TranscriptForm &form)
{
    return paths::in_bl(transcript_base_name(form) + QStringLiteral(".doc"));
}

TranscriptFiles transcript_files(const TranscriptForm &form)
{
    const QString base = transcript_base_name(form);
    // Both paths come from one base name, so the .ini and the .doc of a save always pair up.
    return {paths::in_bl(base + QStringLiteral(".ini")), paths::in_bl(base + QStringLiteral(".doc"))};
}

QString one_line(QString text)
{
    // CR is replaced before LF, so "a\r\nb" becomes "a  b" with two blanks.
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

Status write_template_keys(const TranscriptForm &form, const KeyValues &keys)
{
    return write_template_keys(template_path(form), keys);
}

Status write_template_keys(const QString &path, const KeyValues &keys)
{
    QList<profile::Change> changes;
    changes.reserve(keys.size());
    for (const auto &[key, value] : keys)
        changes.append({section, key, one_line(value)});
    // The lock is held for the whole write and released when the pointer goes out of scope. If it
    // is not held within lock_timeout_ms, nothing is written and its reason becomes the failure.
    const auto lock = lock_bl();
    const Status result = lock->held()
        ? profile::write_strings(path, changes, profile::FileText::Gb18030, template_write_options())
        : Status(Failure(lock->reason()));
    if (!result)
        qCDebug(lcTranscript) << "template not written:" << result.reason();
    return result;
}

bool write_template_key(const TranscriptForm &form, const QString &key, const QString &value)
{
    return write_template_keys(form, {{key, value}}).ok();
}

QString clean_case_notes(const QString &notes)
{
    return one_line(notes);
}

QString take_case_notes(TranscriptForm &form)
{
    const QString cleaned = clean_case_notes(form.text({Field::CaseNotes}));
    form.set_text({Field::CaseNotes}, cleaned);
    return cleaned;
}

bool write_template(TranscriptForm &form)
{
    KeyValues keys;
    for (const template_keys::KeyField &kf : template_keys::write_order())
        keys.append({kf.key, kf.key == notes_key ? take_case_notes(form) : form.text(kf.field)});
    return write_template_keys(form, keys).ok();
}

TemplateSnapshot snapshot_template(const QString &path)
{
    TemplateSnapshot snapshot;
    snapshot.path = path;
    const auto lock = lock_bl();
    const Result<safe_file::Contents> file = safe_file::read(snapshot.path);
    // A read that fails or is cut short counts as no template, so existed stays false; the bytes
    // are still kept from any successful read.
    snapshot.existed = file && !file->cut;
    if (file)
        snapshot.bytes = file->bytes;
    return snapshot;
}

TemplateSnapshot snapshot_template(const TranscriptForm &form)
{
    return snapshot_template(template_path(form));
}

namespace {

Status put_back(const TemplateSnapshot &snapshot)
{
    const auto lock = lock_bl();
    if (!lock->held())
        return Failure(lock->reason());
    // An existing template is rewritten with its saved bytes through the same confined write.
    if (snapshot.existed)
        return safe_file::write(snapshot.path, snapshot.bytes, template_write_options());
    // There was none: the pair goes back to a document without a template.
    if (QFile::exists(snapshot.path) && !QFile::remove(snapshot.path))
        return Failure(QStringLiteral("cannot remove ") + snapshot.path);
    return Status::success();
}

} // namespace

Status restore_template(const TemplateSnapshot &snapshot)
{
    const Status result = put_back(snapshot);
    if (!result)
        qCWarning(lcTranscript) << "template not put back:" << result.reason();
    return result;
}

bool load_template(TranscriptForm &form, const QString &path)
{
    const profile::Reader reader(path, profile::FileText::Gb18030);
    if (!reader.has_section(section))
        return false;
    // After the numbered keys, load_order also covers num75, num87 and beizu.
    for (const template_keys::KeyField &kf : template_keys::load_order())
        form.set_text(kf.field, reader.value(section, kf.key));
    return true;
}

} // namespace transcript
