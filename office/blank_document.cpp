#include "office/blank_document.h"

#include "resources/init_resources.h"

#include <QFile>
#include <QSaveFile>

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
    return !bytes.isEmpty() && write_file(path, bytes);
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

bool copy_over(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return write_file(to, in.readAll());
}

} // namespace office
