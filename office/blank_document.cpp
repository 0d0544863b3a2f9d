/*
 * Reads the compiled-in blank .doc and flat ODT from Qt resources, and writes bytes or copies a
 * file through safe_file, limiting each write to the target's own folder.
 */
#include "office/blank_document.h"

#include "platform/safe_file.h"
#include "resources/init_resources.h"

#include <QFile>
#include <QFileInfo>

namespace office {

namespace {

const QString kBlankDoc = QStringLiteral(":/office/Doc.doc");
const QString kBlankFodt = QStringLiteral(":/office/blank.fodt");

QByteArray resource_bytes(const QString &name)
{
    // The resources are registered only when first needed, checked through the blank .doc. A file
    // that still cannot be opened yields empty bytes.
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

Status write_blank_document(const QString &path)
{
    const QByteArray bytes = blank_doc_bytes();
    // Empty bytes mean the resource could not be read, so nothing at path is touched.
    if (bytes.isEmpty())
        return Failure(QStringLiteral("the compiled-in blank document is missing"));
    return write_file(path, bytes);
}

Status write_file(const QString &path, const QByteArray &bytes)
{
    safe_file::WriteOptions options;
    // The limit is the absolute folder of path itself, so a relative path is resolved against the
    // current directory.
    options.confined_to = QFileInfo(path).absolutePath();
    return safe_file::write(path, bytes, options);
}

Status copy_over(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
    // The whole source is read into memory before the write starts.
    return write_file(to, in.readAll());
}

} // namespace office
