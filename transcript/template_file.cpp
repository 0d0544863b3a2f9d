#include "transcript/template_file.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "transcript/template_keys.h"

#include <QDir>

namespace transcript {

namespace {

const QString section = QStringLiteral("set");
const QString notes_key = QStringLiteral("beizu");

bool unsafe_in_file_name(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c);
}

// Device names Windows will not open as files, whatever follows the first dot.
bool reserved_on_windows(const QString &name)
{
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = {
        QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL"),
        QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
        QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"),
        QStringLiteral("COM7"), QStringLiteral("COM8"), QStringLiteral("COM9"),
        QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
        QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"),
        QStringLiteral("LPT7"), QStringLiteral("LPT8"), QStringLiteral("LPT9"),
    };
    return devices.contains(stem);
}

QString safe_file_name(QString name)
{
    for (QChar &c : name) {
        if (unsafe_in_file_name(c))
            c = u'_';
    }
    if (name == u"." || name == u"..")
        name.fill(u'_');
    if (reserved_on_windows(name))
        name.prepend(u'_');
    return name;
}

} // namespace

QString transcript_base_name(const TranscriptForm &form)
{
    const QString raw = form.text({Field::StartYear}) + u'.' + form.text({Field::StartMonth}) + u'.'
        + form.text({Field::StartDay}) + u'-' + form.text({Field::WorkUnit}) + u'-'
        + form.text({Field::Name});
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

bool write_template_key(const TranscriptForm &form, const QString &key, const QString &value)
{
    QDir().mkpath(paths::bl_dir());
    return profile::write_string(template_path(form), section, key, value, profile::FileText::Gbk);
}

QString clean_case_notes(const QString &notes)
{
    QString cleaned = notes;
    cleaned.replace(u'\r', u' ');
    cleaned.replace(u'\n', u' ');
    return cleaned;
}

bool write_case_notes(TranscriptForm &form)
{
    const QString cleaned = clean_case_notes(form.text({Field::CaseNotes}));
    form.set_text({Field::CaseNotes}, cleaned);
    // The notes are the last key of a save: the finished template goes to
    // disk now, so a power cut after "saved" cannot take it back.
    return write_template_key(form, notes_key, cleaned) && profile::flush_to_disk(template_path(form));
}

bool write_template(TranscriptForm &form)
{
    bool all_written = true;
    for (const template_keys::KeyField &kf : template_keys::write_order()) {
        const bool written = kf.key == notes_key ? write_case_notes(form)
                                                 : write_template_key(form, kf.key, form.text(kf.field));
        all_written = all_written && written;
    }
    return all_written;
}

void load_template(TranscriptForm &form, const QString &path)
{
    const profile::Reader reader(path, profile::FileText::Gbk);
    for (const template_keys::KeyField &kf : template_keys::load_order())
        form.set_text(kf.field, reader.value(section, kf.key));
}

} // namespace transcript
