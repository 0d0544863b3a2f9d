/*
 * Loads Qt's Chinese catalogues for the base module and the multimedia module from Qt's
 * translations folder, installing each one that loads. It reports whether the base catalogue was
 * among them; a translator that fails to load is deleted.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool install_chinese_translations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool base_loaded = false;
    for (const char *catalogue : {"qtbase", "qtmultimedia"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QString::fromLatin1(catalogue),
                             QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            base_loaded = base_loaded || qstrcmp(catalogue, "qtbase") == 0;
        } else {
            delete translator;
        }
    }
    return base_loaded;
}
