#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Environment variables and the user's XDG folders of one test, restored
// afterwards, so that no test writes into the real user's desktop or config.
namespace test_env {

struct ScopedEnv
{
    ScopedEnv(const char *name, const QString &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

// A fresh config folder (XDG_CONFIG_HOME) whose user-dirs.dirs names a fresh
// desktop folder, as xdg-user-dirs leaves them for a new user. HOME and the
// cache stay, so LibreOffice keeps its warm profile.
struct ScopedUserDirs
{
    ScopedUserDirs() : config_("XDG_CONFIG_HOME", config())
    {
        QDir().mkpath(config());
        QDir().mkpath(desktop());
        QFile dirs(config() + QStringLiteral("/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(desktop()) + "\"\n");
    }

    QString root() const { return root_.path(); }
    QString config() const { return root_.path() + QStringLiteral("/config"); }
    QString desktop() const { return root_.path() + QStringLiteral("/桌面"); }

private:
    QTemporaryDir root_;
    ScopedEnv config_;
};

} // namespace test_env
