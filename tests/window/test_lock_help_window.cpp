// The start-up password and the help entries as the main window runs them.
#include "app/main_window.h"
#include "app/window_texts.h"
#include "info/help_viewer.h"
#include "info/reference_texts.h"
#include "lock/lock_store.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"

#include "tests/support/modal.h"
#include "tests/support/test_files.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Drives the real MainWindow through the stored password and the help menu; the three temporary
// folders live for the whole run and are wired up once in initTestCase.
class TestLockHelpWindow : public QObject
{
    Q_OBJECT

private:
    // Used as the program folder: Set.ini and the help file 帮助.txt are written here.
    QTemporaryDir home_;
    // Serves as XDG_CONFIG_HOME and, through user-dirs.dirs, also as the desktop folder.
    QTemporaryDir config_;
    // Serves as XDG_CACHE_HOME; help_menu checks that the guide file is written below it.
    QTemporaryDir cache_;

    // Looks a child up by object name and returns null when there is none.
    template <typename T>
    static T *child(QObject *w, const char *name)
    {
        return w->findChild<T *>(QString::fromLatin1(name));
    }

    // When the action is missing, QVERIFY2 records the failure with the action name and returns
    // from this helper only, so the calling slot keeps running.
    static void trigger(MainWindow &w, const char *action)
    {
        QAction *a = child<QAction>(&w, action);
        QVERIFY2(a, action);
        a->trigger();
    }

    // Types with real key clicks into the login's password field, then presses its confirm button;
    // nothing here clears the field first.
    static void type_and_confirm(QWidget *login, const QString &password)
    {
        QLineEdit *edit = child<QLineEdit>(login, "passwordEdit");
        QTest::keyClicks(edit, password);
        QTest::mouseClick(child<QPushButton>(login, "confirmButton"), Qt::LeftButton);
    }

private slots:
    // The environment is set before any MainWindow exists, so every window of the run sees these
    // XDG folders and this program folder.
    void initTestCase()
    {
        init_resources();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
        // The desktop entry of the start-up goes to a desktop folder in there.
        QVERIFY(test_files::write(config_.filePath(QStringLiteral("user-dirs.dirs")),
                                  "XDG_DESKTOP_DIR=\"" + QFile::encodeName(config_.path()) + "\"\n"));
        paths::set_program_dir(home_.path());
        // Without the rules window: that one has its own test.
        QVERIFY(test_files::write_ini(home_.filePath(QStringLiteral("Set.ini")), QStringLiteral("[pop]\ntanchu=0\n")));
        // Message boxes are then checked through dialogs::shown() rather than answered by hand.
        dialogs::set_scripted(true);
        // Closing the window at the end of a slot must not end the application before the next
        // slot.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Each slot starts with no stored password, unless it sets one, and with an empty list of
    // shown message boxes, so the counts below start at zero.
    void init()
    {
        QFile::remove(lock::LockStore::default_path());
        dialogs::clear_shown();
    }

    // Locked: the password window comes first, the form stays hidden and
    // untouched until the right password, then the start-up goes on.
    void locked_start()
    {
        // Flag "1" with password "pw" is the locked state.
        QVERIFY(lock::LockStore().set_values(QStringLiteral("1"), QStringLiteral("pw")).ok());
        MainWindow w;
        bool hidden = false;
        QString status_while_asking = QStringLiteral("unset");
        // The handler runs while the login is open, so it records the state of the window at that
        // moment before typing the wrong and then the right password.
        modal::when_shown([&](QWidget *login) {
            hidden = !w.isVisible();
            status_while_asking = w.values().status_text;
            type_and_confirm(login, QStringLiteral("wrong"));
            type_and_confirm(login, QStringLiteral("pw"));
        });
        // Returns true only once the login has accepted the password.
        QVERIFY(w.run_startup_sequence());
        QVERIFY(hidden);
        QCOMPARE(status_while_asking, QString());
        QVERIFY(w.isVisible());
        QCOMPARE(w.values().status_text, window_texts::version);
        // A single message box was recorded across both attempts, and it has this title.
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("请 注 意："));

        // A new transcript runs the sequence on the shown window: no password.
        w.on_new_transcript();
        // The count staying at 1 is the check that no further message box appeared.
        QCOMPARE(dialogs::shown().size(), 1);
        w.close();
    }

    // Escape on the login makes the sequence return false; the form is never shown and no status
    // text is set.
    void closed_login_ends_the_start()
    {
        QVERIFY(lock::LockStore().set_values(QStringLiteral("1"), QStringLiteral("pw")).ok());
        MainWindow w;
        modal::when_shown([](QWidget *login) { QTest::keyClick(login, Qt::Key_Escape); });
        QVERIFY(!w.run_startup_sequence());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.values().status_text, QString());
    }

    // init removed the lock file, so this start-up asks for no password.
    void security_menu()
    {
        MainWindow w;
        QVERIFY(w.run_startup_sequence());
        modal::when_shown([](QWidget *window) {
            QTest::keyClicks(child<QLineEdit>(window, "firstEntry"), QStringLiteral("abc"));
            QTest::keyClicks(child<QLineEdit>(window, "secondEntry"), QStringLiteral("abc"));
            // Both entries match, so the password is stored.
            QTest::mouseClick(child<QPushButton>(window, "setButton"), Qt::LeftButton);
        });
        trigger(w, "actionSetPassword");
        lock::LockStore store;
        QCOMPARE(store.value(lock::flag_name), QStringLiteral("1"));
        QCOMPARE(store.value(lock::password_name), QStringLiteral("abc"));
        trigger(w, "actionRemovePassword");
        // Removing keeps the entry and sets the flag to "0".
        QCOMPARE(store.value(lock::flag_name), QStringLiteral("0"));
        const QList<dialogs::Shown> shown = dialogs::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral(" 加密成功！ 软件下次打开时必需输入密码。"));
        QCOMPARE(shown[1].text, QStringLiteral("软件解密成功，下次运行软件无需密码！"));
        QVERIFY(w.isVisible()); // the running program is not affected
        w.close();
    }

    // The guide and the help file in the viewer; "关  闭" hides it; the path
    // that "打  印" prints follows what is shown.
    void help_menu()
    {
        // Written GBK-encoded with a CRLF ending; the viewer is expected to show it decoded with a
        // plain "\n".
        QVERIFY(test_files::write(home_.filePath(QStringLiteral("帮助.txt")),
                                  gbk::encode(QStringLiteral("本软件帮助\r\n"))));
        MainWindow w;
        QVERIFY(w.run_startup_sequence());
        // The viewer widgets are looked up right after, so they must already exist.
        w.make_later_parts();
        auto *viewer = child<QPlainTextEdit>(&w, "textViewerEdit");
        auto *print = child<QPushButton>(&w, "printViewerButton");
        auto *close = child<QPushButton>(&w, "closeViewerButton");
        QVERIFY(!viewer->isVisible());

        trigger(w, "actionGuide");
        QVERIFY(viewer->isVisible() && print->isVisible() && close->isVisible());
        QCOMPARE(viewer->geometry(), QRect(1, 64, 1017, 506));
        QCOMPARE(w.values().help_file_path, info::guide_path());
        // The guide is written as a file below the cache folder, GBK-encoded, and that file
        // becomes the path to print.
        QVERIFY(w.values().help_file_path.startsWith(cache_.path()));
        QCOMPARE(test_files::read(w.values().help_file_path), gbk::encode(info::guide_text()));
        QVERIFY(viewer->toPlainText().contains(QStringLiteral("监察笔录制作过程")));

        trigger(w, "actionSoftwareHelp");
        QCOMPARE(w.values().help_file_path, home_.filePath(QStringLiteral("帮助.txt")));
        QCOMPARE(viewer->toPlainText(), QStringLiteral("本软件帮助\n"));

        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!viewer->isVisible() && !print->isVisible() && !close->isVisible());

        trigger(w, "actionContact");
        // One box only: neither the guide nor the help file shows a message box.
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].title, QStringLiteral("作者信息："));
        w.close();
    }
};

// QTEST_MAIN builds the QApplication the widgets need.
QTEST_MAIN(TestLockHelpWindow)
#include "test_lock_help_window.moc"
