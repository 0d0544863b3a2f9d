/*
 * Loads a module from the first of two places and returns one of its functions. open() tries the
 * candidates in order, and the first file that exists decides the result: if it fails to load or
 * lacks the entry, the next candidate is not tried. The library stays loaded after the QLibrary
 * object goes.
 */
#include "platform/program_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace program_module {

QStringList candidates(const QString &file_name)
{
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir + u'/' + file_name, dir + QStringLiteral("/../lib/scrivel/modules/") + file_name};
}

Result<QFunctionPointer> open(const QString &file_name, const char *entry)
{
    const QStringList paths = candidates(file_name);
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path); // stays loaded: a module is never unloaded
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (const QFunctionPointer function = library.resolve(entry))
            return function;
        return Failure(library.errorString());
    }
    return Failure(paths.join(QStringLiteral(", ")) + QStringLiteral(": no such file"), ErrorKind::Missing);
}

} // namespace program_module
