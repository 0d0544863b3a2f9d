#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace paths {

namespace {
QString &override_dir()
{
    static QString dir;
    return dir;
}
} // namespace

QString program_dir()
{
    if (!override_dir().isEmpty())
        return override_dir();
    return QCoreApplication::applicationDirPath();
}

void set_program_dir(const QString &dir)
{
    QString clean = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
    override_dir() = clean;
}

QString in_program_dir(const QString &relative)
{
    return program_dir() + u'/' + relative;
}

QString set_ini()
{
    return in_program_dir(QStringLiteral("Set.ini"));
}

QString bl_dir()
{
    return in_program_dir(QStringLiteral("BL"));
}

QString in_bl(const QString &file_name)
{
    return bl_dir() + u'/' + file_name;
}

QString bl_dir_for_messages()
{
    return bl_dir() + u'/';
}

QString cache_dir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.cache/scrivel");
    QDir().mkpath(dir);
    return dir;
}

} // namespace paths
