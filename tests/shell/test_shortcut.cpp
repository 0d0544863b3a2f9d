/*
 * Tests how the shell writes desktop entries: which folder is the desktop, how the file name gets
 * its extension, when an existing entry is replaced or kept, how the Path, Icon and Exec keys are
 * derived and quoted, and what the start-up entry looks like. create_shortcut takes the link path
 * by reference and may change it. The written text is checked key by key with key_value and, where
 * it is installed, with desktop-file-validate. init switches the launcher to recording before each
 * test, so the gio calls that mark an entry as trusted are recorded rather than run, and cleanup
 * switches it back.
 */
#include "shell/desktop_entry.h"
#include "shell/shortcut.h"

#include "platform/launcher.h"
#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

using test_env::ScopedEnv;
using test_env::ScopedUserDirs;

namespace {

// The value of key in a desktop entry's text, as written (escapes kept).
QString key_value(const QByteArray &text, const QString &key)
{
    // Returns the rest of the first line that starts with the key and '=', escapes kept, or an
    // empty string when no line does. An absent key therefore equals an expected empty value, and
    // groups are not told apart.
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// desktop-file-validate's complaints, or "" (also when it is not installed).
QByteArray validator_complaints(const QString &link)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Without the checker the result is empty, which callers read as no complaints.
    if (validator.isEmpty())
        return QByteArray();
    QProcess p;
    p.start(validator, {link});
    p.waitForFinished(10000);
    // Exit code 0 gives the trimmed standard output, so any remark, even a hint, fails the
    // caller's check. Any other code appends "(failed)", so that result is never empty.
    return p.exitCode() == 0 ? p.readAll().trimmed() : p.readAll() + "(failed)";
}

bool create(QString &link, const QString &target)
{
    // Passes no arguments, no icon and icon_given false. link is a reference because the call may
    // change the name it holds.
    return shell::create_shortcut(link, target, {}, QString(), false, 0, QString(), QString());
}

} // namespace

class TestShortcut : public QObject
{
    Q_OBJECT
private slots:
    void init() { launcher::set_scripted(true); } // trust marks are not the subject here
    void cleanup() { launcher::set_scripted(false); }

    void desktop_folder_data();
    void desktop_folder();
    void extension_rule_data();
    void extension_rule();
    void old_entry_is_replaced();
    void entry_not_ours_is_kept_data();
    void entry_not_ours_is_kept();
    void target_without_folder_creates_nothing();
    void working_dir_and_icon_data();
    void working_dir_and_icon();
    void exec_quoting_data();
    void exec_quoting();
    void unwritable_desktop_reports_false();
    void startup_entry_is_valid_and_trusted();
    void entry_that_says_the_same_is_left_alone();
};

void TestShortcut::desktop_folder_data()
{
    QTest::addColumn<QByteArray>("user_dirs"); // empty: no user-dirs.dirs
    QTest::addColumn<QString>("expected");     // relative to HOME
    // A named desktop folder is taken from user-dirs.dirs with $HOME expanded. Without the file,
    // or without an XDG_DESKTOP_DIR line in it, Desktop under HOME is used. The result ends with a
    // slash.
    QTest::newRow("named") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/桌面\"\n") << QStringLiteral("/桌面/");
    QTest::newRow("no user-dirs.dirs") << QByteArray() << QStringLiteral("/Desktop/");
    QTest::newRow("other dirs only") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Music\"\n") << QStringLiteral("/Desktop/");
}

void TestShortcut::desktop_folder()
{
    QFETCH(QByteArray, user_dirs);
    QFETCH(QString, expected);
    QTemporaryDir home;
    ScopedEnv h("HOME", home.path());
    // XDG_CONFIG_HOME is set too, so the user-dirs.dirs written below is the one under the
    // temporary home.
    ScopedEnv c("XDG_CONFIG_HOME", home.path() + QStringLiteral("/.config"));
    QDir().mkpath(home.path() + QStringLiteral("/.config"));
    if (!user_dirs.isEmpty())
        QVERIFY(test_files::write(home.path() + QStringLiteral("/.config/user-dirs.dirs"), user_dirs));
    QCOMPARE(shell::desktop_dir(), home.path() + expected);
}

void TestShortcut::extension_rule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("appended") << "Scrivel"
                              << "Scrivel.desktop";
    QTest::newRow("present") << "Scrivel.desktop"
                             << "Scrivel.desktop";
    QTest::newRow("capitals") << "Scrivel.DESKTOP"
                              << "Scrivel.DESKTOP";
    QTest::newRow("in the middle") << "a.desktop.bak"
                                   << "a.desktop.bak";
    QTest::newRow("other extension") << "Scrivel.lnk"
                                     << "Scrivel.lnk.desktop";
}

void TestShortcut::extension_rule()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QTemporaryDir desk;
    QString link = desk.path() + u'/' + name;
    QVERIFY(create(link, QStringLiteral("/opt/scrivel/scrivel")));
    // link now holds the name actually written, and that is the only file.
    QCOMPARE(link, desk.path() + u'/' + written);
    QCOMPARE(QDir(desk.path()).entryList(QDir::Files), QStringList{written});
}

void TestShortcut::old_entry_is_replaced()
{
    QTemporaryDir desk;
    QString link = desk.path() + QStringLiteral("/Scrivel.desktop");
    QVERIFY(test_files::write(link, "[Desktop Entry]\nName=Changed by the user\nExec=/bin/false\n"));
    // The hand-changed entry is overwritten: Exec and Name return to generated values, and the
    // full listing, hidden names included, shows no backup or temporary file left.
    QVERIFY(create(link, QStringLiteral("/opt/scrivel/scrivel")));
    const QByteArray text = test_files::read(link);
    QCOMPARE(key_value(text, QStringLiteral("Exec")), QStringLiteral("/opt/scrivel/scrivel"));
    QCOMPARE(key_value(text, QStringLiteral("Name")), QStringLiteral("Scrivel"));
    QCOMPARE(QDir(desk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Scrivel.desktop")});
}

// An entry made read-only, or a link in the entry's place, is the user's:
// no entry is written, nothing is deleted, and nothing outside changes.
void TestShortcut::entry_not_ours_is_kept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only entry") << "read-only";
    QTest::newRow("link to an outside file") << "link";
    QTest::newRow("link to a missing file") << "dangling";
}

void TestShortcut::entry_not_ours_is_kept()
{
    QFETCH(QString, kind);
    QTemporaryDir desk;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("other.desktop"));
    const QByteArray old_text = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/bin/true\n";
    QString link = desk.path() + QStringLiteral("/Scrivel.desktop");
    if (kind == u"read-only") {
        QVERIFY(test_files::write(link, old_text));
        QVERIFY(QFile::setPermissions(link, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else {
        if (kind == u"link")
            QVERIFY(test_files::write(outside, old_text));
        QVERIFY(QFile::link(outside, link));
    }
    // Both an absolute target and a bare name fail here. The bare name, which elsewhere removes an
    // old entry, leaves these entries in place.
    for (const QString &target : {QStringLiteral("/opt/scrivel/scrivel"), QStringLiteral("scrivel")})
        QVERIFY(!create(link, target));
    if (kind == u"read-only") {
        QCOMPARE(test_files::read(link), old_text);
        // The read-only entry was not made writable to get the write through.
        QVERIFY(!(QFileInfo(link).permissions()
                  & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    } else {
        // The link still points at the same outside path, and for a dangling link nothing was
        // created through it.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), outside);
        if (kind == u"link")
            QCOMPARE(test_files::read(outside), old_text);
        else
            QVERIFY(!QFileInfo::exists(outside));
    }
    QCOMPARE(QDir(desk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Scrivel.desktop")});
}

void TestShortcut::target_without_folder_creates_nothing()
{
    QTemporaryDir desk;
    QString link = desk.path() + QStringLiteral("/Scrivel.desktop");
    QVERIFY(test_files::write(link, "old"));
    QVERIFY(!create(link, QStringLiteral("scrivel")));
    QVERIFY(!QFileInfo::exists(link)); // the old one is gone as well
    QVERIFY(QDir(desk.path()).isEmpty());
}

void TestShortcut::working_dir_and_icon_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("icon_given");
    QTest::addColumn<QString>("path_key");
    QTest::addColumn<QString>("icon_key");
    // Path is the target's folder with its closing slash: "/" for a target in the root, while a
    // relative target keeps its relative folder. Unless icon_given is set, Icon is the target path
    // plus ".png"; a given icon is written as it is. Blanks and non-ASCII letters stay unescaped
    // in both keys.
    QTest::newRow("default icon") << "/opt/scrivel/scrivel"
                                  << "" << false << "/opt/scrivel/"
                                  << "/opt/scrivel/scrivel.png";
    QTest::newRow("given icon") << "/opt/scrivel/scrivel"
                                << "accessories-text-editor" << true << "/opt/scrivel/"
                                << "accessories-text-editor";
    QTest::newRow("in the root") << "/scrivel"
                                 << "" << false << "/"
                                 << "/scrivel.png";
    QTest::newRow("relative") << "bin/scrivel"
                              << "" << false << "bin/"
                              << "bin/scrivel.png";
    QTest::newRow("blanks and Chinese") << "/home/李 警官/程序/scrivel"
                                        << "" << false << "/home/李 警官/程序/"
                                        << "/home/李 警官/程序/scrivel.png";
}

void TestShortcut::working_dir_and_icon()
{
    QFETCH(QString, target);
    QFETCH(QString, icon);
    QFETCH(bool, icon_given);
    QTemporaryDir desk;
    QString link = desk.path() + QStringLiteral("/Scrivel.desktop");
    QVERIFY(shell::create_shortcut(link, target, {}, icon, icon_given, 0, QString(), QString()));
    const QByteArray text = test_files::read(link);
    QTEST(key_value(text, QStringLiteral("Path")), "path_key");
    QTEST(key_value(text, QStringLiteral("Icon")), "icon_key");
}

void TestShortcut::exec_quoting_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("exec"); // as it stands in the file
    // Each expected value is the Exec text as stored, after both layers of escaping. A blank makes
    // the word quoted, and "%" becomes "%%" without quotes. Inside quotes, the double quote, $ and
    // backquote each get a backslash, which the file's string escaping then doubles. A single
    // backslash becomes four the same way, and a line break is stored as backslash and n.
    // Non-ASCII letters need no quotes.
    QTest::newRow("plain") << "/opt/s/scrivel" << QStringList{} << "/opt/s/scrivel";
    QTest::newRow("home") << "/opt/s/scrivel" << QStringList{"--home", "/srv/笔录"}
                          << "/opt/s/scrivel --home /srv/笔录";
    QTest::newRow("blank") << "/opt/my s/scrivel" << QStringList{"--home", "/a b"}
                           << "\"/opt/my s/scrivel\" --home \"/a b\"";
    QTest::newRow("percent") << "/opt/s/scrivel" << QStringList{"--home", "/100%"} << "/opt/s/scrivel --home /100%%";
    QTest::newRow("shell signs") << "/opt/s/scrivel" << QStringList{"--home", "/a\"$`b"}
                                 << "/opt/s/scrivel --home \"/a\\\\\"\\\\$\\\\`b\"";
    QTest::newRow("backslash") << "/opt/s/scrivel" << QStringList{"--home", "/a\\b"}
                               << "/opt/s/scrivel --home \"/a\\\\\\\\b\"";
    QTest::newRow("line break") << "/opt/s/scrivel" << QStringList{"--home", "/a\nb"}
                                << "/opt/s/scrivel --home \"/a\\nb\"";
}

void TestShortcut::exec_quoting()
{
    QFETCH(QString, target);
    QFETCH(QStringList, arguments);
    QTemporaryDir desk;
    QString link = desk.path() + QStringLiteral("/Scrivel.desktop");
    QVERIFY(shell::create_shortcut(link, target, arguments, QString(), false, 0, QString(), QString()));
    QTEST(key_value(test_files::read(link), QStringLiteral("Exec")), "exec");
    // Every row must also pass desktop-file-validate when it is installed.
    const QByteArray complaints = validator_complaints(link);
    QVERIFY2(complaints.isEmpty(), complaints.constData());
}

void TestShortcut::unwritable_desktop_reports_false()
{
    QTemporaryDir desk;
    QString link = desk.path() + QStringLiteral("/missing folder/Scrivel.desktop");
    // The entry's folder does not exist, so the call reports false.
    QVERIFY(!create(link, QStringLiteral("/opt/scrivel/scrivel")));
}

// The start-up's entry, as a new user gets it, passes the desktop-file
// checker and is executable; the trust marks are asked of gio when present.
void TestShortcut::startup_entry_is_valid_and_trusted()
{
    ScopedUserDirs dirs;
    const QString program = QStringLiteral("/opt/程序 1/scrivel");
    // The entry goes into the ScopedUserDirs desktop folder, with the program followed by --home
    // and the folder, each quoted for its blank.
    QVERIFY(shell::create_desktop_shortcut(program, QStringLiteral("/home/警官/Scrivel 笔录")));
    const QString link = dirs.desktop() + QStringLiteral("/Scrivel.desktop");
    QVERIFY(QFileInfo(link).isExecutable());
    const QByteArray text = test_files::read(link);
    QCOMPARE(key_value(text, QStringLiteral("Exec")),
             QStringLiteral("\"/opt/程序 1/scrivel\" --home \"/home/警官/Scrivel 笔录\""));
    // Path is the program's folder, again with the closing slash.
    QCOMPARE(key_value(text, QStringLiteral("Path")), QStringLiteral("/opt/程序 1/"));

    if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
        const QList<launcher::Call> calls = launcher::calls();
        // Two gio calls are recorded. The first sets metadata::trusted to true on the entry, with
        // its first three arguments unchecked. The second sets a checksum attribute whose value
        // has 64 characters.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].command.arguments.mid(3), (QStringList{link, "metadata::trusted", "true"}));
        QCOMPARE(calls[1].command.arguments.at(4), QStringLiteral("metadata::xfce-exe-checksum"));
        QCOMPARE(calls[1].command.arguments.at(5).size(), 64);
    }

    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        QSKIP("desktop-file-validate is not installed (scripts/deps/shell.txt)");
    const QByteArray complaints = validator_complaints(link);
    QVERIFY2(complaints.isEmpty(), complaints.constData());
}

// The entry is made at every start: one that already says the same is not
// written or marked again; a changed one is.
void TestShortcut::entry_that_says_the_same_is_left_alone()
{
    ScopedUserDirs dirs;
    const QString link = dirs.desktop() + QStringLiteral("/Scrivel.desktop");
    QVERIFY(shell::create_desktop_shortcut(QStringLiteral("/opt/scrivel/scrivel"), QString()));
    const auto inode = [&link] {
        struct stat st
        {};
        // Returns the entry's inode, or 0 when stat fails, so a non-zero first value shows the
        // entry exists.
        return ::stat(QFile::encodeName(link).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t first_inode = inode();
    QVERIFY(first_inode != 0);
    // Clears the calls from the first write, so the empty list below belongs to the second call
    // alone.
    launcher::clear_calls();

    QVERIFY(shell::create_desktop_shortcut(QStringLiteral("/opt/scrivel/scrivel"), QString()));
    // An unchanged inode shows the file was neither rewritten nor replaced, and no trust marks
    // were set again.
    QCOMPARE(inode(), first_inode);
    QVERIFY(launcher::calls().isEmpty());

    QVERIFY(shell::create_desktop_shortcut(QStringLiteral("/opt/scrivel/scrivel"), QStringLiteral("/srv/笔录")));
    // A changed home changes Exec, and the entry is replaced by a new file with a new inode.
    QVERIFY(inode() != first_inode);
    QCOMPARE(key_value(test_files::read(link), QStringLiteral("Exec")),
             QStringLiteral("/opt/scrivel/scrivel --home /srv/笔录"));
}

QTEST_GUILESS_MAIN(TestShortcut)
#include "test_shortcut.moc"
