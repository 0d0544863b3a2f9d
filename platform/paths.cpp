/*
 * Works out where the program folder is and builds every path under it. choose_program_dir()
 * decides, from the executable's folder, whether this is an installed copy (a ../share/scrivel
 * folder beside it) or a copy in a folder of its own. own_folder() keeps that choice once the
 * application object exists. program_dir() prefers a folder given through set_program_dir(), and
 * all other paths (Set.ini, BL/, its files) are built from program_dir(). prepare_program_dir()
 * creates a missing folder and BL/, and copies the sample files from the data folder.
 */
#include "platform/paths.h"

#include "platform/profile.h"
#include "platform/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace paths {

namespace {
// The folder given to set_program_dir(); empty means none was given, so program_dir() falls back
// to the executable's layout.
QString &override_dir()
{
    static QString dir;
    return dir;
}

// The executable's layout does not change while it runs. Its folder is known
// once the application object exists.
ProgramFolder own_folder()
{
    // Kept only once QCoreApplication exists, because applicationDirPath() depends on it; calls
    // made before that work the choice out again each time and keep nothing.
    static const ProgramFolder *folder = nullptr;
    if (folder)
        return *folder;
    // No home is given here: a --home folder is applied in program_dir() through override_dir(),
    // not in this choice.
    ProgramFolder chosen = choose_program_dir(QString(), QCoreApplication::applicationDirPath(), QDir::homePath());
    if (QCoreApplication::instance())
        folder = new ProgramFolder(chosen);
    return chosen;
}

} // namespace

ProgramFolder choose_program_dir(const QString &given_home, const QString &executable_dir, const QString &user_home)
{
    ProgramFolder folder;
    // cleanPath resolves the "..": an executable in /opt/x/bin gives /opt/x/share/scrivel.
    const QString data = QDir::cleanPath(executable_dir + QStringLiteral("/../share/scrivel"));
    if (QFileInfo(data).isDir())
        folder.data_dir = data;
    // A given home wins. Otherwise an installed layout uses the user's ~/Scrivel, and a copy in
    // its own folder uses the executable's folder. For example, /opt/x/bin with
    // /opt/x/share/scrivel present and user_home /home/u gives dir /home/u/Scrivel and data_dir
    // /opt/x/share/scrivel.
    if (!given_home.isEmpty())
        folder.dir = QDir(given_home).absolutePath();
    else if (!folder.data_dir.isEmpty())
        folder.dir = QDir::cleanPath(user_home + QStringLiteral("/Scrivel"));
    else
        folder.dir = executable_dir;
    return folder;
}

Status prepare_program_dir(const QString &dir, const QString &data_dir)
{
    const QFileInfo info(dir);
    // A file or device with the folder's name is refused with NotRegular rather than touched.
    if (info.exists() && !info.isDir())
        return Failure(QStringLiteral("not a folder: ") + dir, ErrorKind::NotRegular);
    if (!info.exists()) {
        // Transcripts name the people questioned: the new folder is the user's own.
        if (!QDir().mkpath(dir))
            return Failure(QStringLiteral("cannot create ") + dir);
        // Only a folder made here is restricted to its owner; an existing folder keeps its mode.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString bl = dir + QStringLiteral("/BL");
    if (!QFileInfo(bl).isDir() && !QDir().mkdir(bl))
        return Failure(QStringLiteral("cannot create ") + bl);

    // Set.ini is looked up in any letter case, so an existing set.ini is not joined by a second
    // copy; 帮助.txt is looked up only by its exact name.
    for (const QString &name : {QStringLiteral("Set.ini"), QStringLiteral("帮助.txt")}) {
        const QString target = dir + u'/' + name;
        const QString existing = name == QLatin1String("Set.ini") ? profile::resolve_ignoring_case(target) : target;
        const QFileInfo there(existing);
        // isSymLink() also catches a dangling link, which exists() reports as absent; such a link
        // is left as it is.
        if (there.exists() || there.isSymLink())
            continue;
        // A sample that cannot be read fails the whole call; the folders already made stay.
        const Result<safe_file::Contents> sample = safe_file::read(data_dir + u'/' + name);
        if (!sample)
            return sample.failure();
        safe_file::WriteOptions options;
        options.keep_existing = true;
        if (Status s = safe_file::write(target, sample->bytes, options); !s)
            return s;
    }
    return Status::success();
}

QString program_dir()
{
    if (!override_dir().isEmpty())
        return override_dir();
    return default_program_dir();
}

QString default_program_dir()
{
    return own_folder().dir;
}

QString data_dir()
{
    return own_folder().data_dir;
}

void set_program_dir(const QString &dir)
{
    // A relative dir is made absolute against the current folder at the time of the call; an empty
    // dir clears the override.
    QString clean = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
    override_dir() = clean;
}

QString in_program_dir(const QString &relative)
{
    return program_dir() + u'/' + relative;
}

QString set_ini()
{
    // Found whatever the letter case of its name (set.ini, SET.INI).
    return profile::resolve_ignoring_case(in_program_dir(QStringLiteral("Set.ini")));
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
