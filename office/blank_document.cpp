#include "office/blank_document.h"

#include "platform/safe_file.h"
#include "resources/init_resources.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOfficeFiles, "scrivel.office.files", QtInfoMsg)

namespace office {

namespace {

const QString kBlankDoc = QStringLiteral(":/office/Doc.doc");
const QString kBlankFodt = QStringLiteral(":/office/blank.fodt");

QByteArray resource_bytes(const QString &name)
{
    if (!QFile::exists(kBlankDoc))
        init_resources();
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

QByteArray blank_doc_bytes()
{
    return resource_bytes(kBlankDoc);
}

QByteArray blank_fodt_bytes()
{
    return resource_bytes(kBlankFodt);
}

bool write_blank_document(const QString &path)
{
    const QByteArray bytes = blank_doc_bytes();
    return !bytes.isEmpty() && write_file(path, bytes, CopyConfinement::SameFolder);
}

bool write_file(const QString &path, const QByteArray &bytes, CopyConfinement confinement)
{
    safe_file::WriteOptions options;
    if (confinement == CopyConfinement::SameFolder)
        options.confined_to = QFileInfo(path).absolutePath();
    const safe_file::Result result = safe_file::write(path, bytes, options);
    if (!result)
        qCDebug(lcOfficeFiles) << result.reason;
    return result.ok;
}

bool copy_over(const QString &from, const QString &to, CopyConfinement confinement)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    return in.error() == QFileDevice::NoError && write_file(to, bytes, confinement);
}

} // namespace office
