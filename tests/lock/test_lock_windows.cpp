// The lock's windows as the user meets them, on real store files.
#include "lock/lock_messages.h"
#include "lock/lock_store.h"
#include "lock/login_window.h"
#include "lock/password_lock.h"
#include "lock/set_password_window.h"
#include "platform_ui/dialogs.h"

#include "tests/support/modal.h"
#include "tests/support/test_files.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace lock;

class TestLockWindows : public QObject
{
    Q_OBJECT

private:
    // Config folder for the run; XDG_CONFIG_HOME points at it, so LockStore::default_path lies
    // beneath it.
    QTemporaryDir config_;

    // Key presses carrying any text, as an input method delivers them.
    static void type(QWidget *widget, const QString &text)
    {
        // Each character is sent as its own key press with Qt::Key_unknown and the character as
        // its text, so Chinese characters, which have no key code, still reach the entry.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Text committed by an input method in one piece (an emoji among it).
    static void commit(QWidget *widget, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        // One event carries the whole string, so a character outside the BMP arrives whole; type()
        // would split it into two UTF-16 halves.
        QCoreApplication::sendEvent(widget, &event);
    }

    static QLineEdit *entry(QWidget *window, const char *name)
    {
        return window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    static QPushButton *button(QWidget *window, const char *name)
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Returns the recorded boxes and clears the record, so each check sees only the boxes shown
    // since the previous call.
    static QList<dialogs::Shown> take_shown()
    {
        const QList<dialogs::Shown> shown = dialogs::shown();
        dialogs::clear_shown();
        return shown;
    }

    static bool shown_once(const QList<dialogs::Shown> &shown, const QString &text, const QString &title)
    {
        // True only for exactly one box with this text and title and an Ok button.
        return shown.size() == 1 && shown[0].text == text && shown[0].title == title
            && shown[0].buttons == dialogs::Buttons::Ok;
    }

    // Writes flag "1" and the password straight to the default store, without going through the
    // windows.
    void lock_with(const QString &password) { QVERIFY(LockStore().set_values(QStringLiteral("1"), password).ok()); }

private slots:
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        dialogs::set_scripted(true);
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        // Each test starts without a store and with no recorded boxes.
        QFile::remove(LockStore::default_path());
        dialogs::clear_shown();
    }

    // Reuses the style-sheet rows, so the login window is checked both plain and under an
    // application style sheet.
    void login_window_design_data() { set_password_window_design_data(); }

    void login_window_design()
    {
        QFETCH(QString, app_sheet);
        // The sheet is reset at the end of the test so later tests run without it.
        qApp->setStyleSheet(app_sheet);
        LockStore store;
        LoginWindow login(store, {});
        QCOMPARE(login.size(), QSize(276, 72));
        QCOMPARE(login.minimumSize(), login.maximumSize());
        QCOMPARE(login.windowTitle(), QStringLiteral("输 入 密 码："));
        QVERIFY(login.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(login.windowModality(), Qt::ApplicationModal);
        auto *prompt = login.findChild<QLabel *>(QStringLiteral("promptLabel"));
        QCOMPARE(prompt->geometry(), QRect(7, 2, 97, 24));
        QCOMPARE(prompt->text(), QStringLiteral("请输入登陆密码："));
        QLineEdit *edit = entry(&login, "passwordEdit");
        QCOMPARE(edit->geometry(), QRect(21, 37, 144, 20));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(edit->maxLength(), 32767); // Qt's default: no limit of ours
        // Typed text is shown as one asterisk per character.
        type(edit, QStringLiteral("ab"));
        QCOMPARE(edit->displayText(), QStringLiteral("**"));
        QCOMPARE(edit->accessibleName(), QStringLiteral("请输入登陆密码："));
        QCOMPARE(button(&login, "confirmButton")->geometry(), QRect(175, 30, 88, 32));
        QCOMPARE(button(&login, "confirmButton")->text(), QStringLiteral("确认密码"));
        qApp->setStyleSheet(QString());
    }

    void set_password_window_design_data()
    {
        QTest::addColumn<QString>("app_sheet");
        QTest::newRow("plain look") << QString();
        QTest::newRow("under a colour scheme") << QStringLiteral("QMenuBar { background-color: red; }");
    }

    void set_password_window_design()
    {
        QFETCH(QString, app_sheet);
        qApp->setStyleSheet(app_sheet);
        LockStore store;
        SetPasswordWindow window(store);
        QCOMPARE(window.size(), QSize(262, 92));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.windowTitle(), QStringLiteral("请输入2次正确密码："));
        // Masking with WindowType_Mask compares the window type alone, ignoring hint flags.
        QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(window.windowModality(), Qt::ApplicationModal);
        const QList<std::pair<const char *, QRect>> entries{{"firstEntry", QRect(16, 13, 129, 20)},
                                                            {"secondEntry", QRect(16, 38, 129, 20)}};
        window.show();
        for (const auto &[name, place] : entries) {
            QLineEdit *edit = entry(&window, name);
            QCOMPARE(edit->geometry(), place);
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QVERIFY(!edit->hasFrame());
            QCOMPARE(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            // White text on black must hold under the colour-scheme row's style sheet as well.
            QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::white));
            QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::black));
            QVERIFY(!edit->accessibleName().isEmpty());
            type(edit, QStringLiteral("ab"));
            QCOMPARE(edit->displayText(), QStringLiteral("**"));
        }
        QCOMPARE(button(&window, "setButton")->geometry(), QRect(154, 16, 88, 38));
        QCOMPARE(button(&window, "setButton")->text(), QStringLiteral("加 密"));
        qApp->setStyleSheet(QString());
    }

    void unlocked_start_shows_the_window_at_once_data()
    {
        QTest::addColumn<QByteArray>("store");
        // Each row leaves the program unlocked: no file, flag 0, an empty flag, or a blank before
        // the 1.
        QTest::newRow("no store") << QByteArray();
        QTest::newRow("flag 0") << QByteArray("Tazzel=0\nMIMA=pw\n");
        QTest::newRow("flag empty") << QByteArray("Tazzel=\nMIMA=pw\n");
        QTest::newRow("flag starts with a blank") << QByteArray("Tazzel= 1\nMIMA=pw\n");
    }

    void unlocked_start_shows_the_window_at_once()
    {
        QFETCH(QByteArray, store);
        if (!store.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(LockStore::default_path()).path()));
            QVERIFY(test_files::write(LockStore::default_path(), store));
        }
        QWidget main_window;
        LockStore lock_store;
        // check_lock_at_startup returns true and shows the main window with no login window and no
        // box.
        QVERIFY(check_lock_at_startup(&main_window, lock_store));
        QVERIFY(main_window.isVisible());
        QVERIFY(dialogs::shown().isEmpty());
    }

    // Wrong, then right: the window is shown only after the right one; the
    // entry is emptied after the wrong one; Enter confirms like the button.
    void locked_start_asks_until_the_password_is_right()
    {
        // Stored with a leading blank and a trailing CR LF; the compare strips both from the
        // stored copy, so only "公安pw" opens it.
        lock_with(QStringLiteral(" 公安pw\r\n"));
        QWidget main_window;
        bool hidden_while_asking = false;
        bool emptied = false;
        modal::when_shown([&](QWidget *login) {
            // Read inside the callback, while the login window is still up.
            hidden_while_asking = !main_window.isVisible();
            QLineEdit *edit = entry(login, "passwordEdit");
            // The compare is case sensitive, so "PW" is a wrong password.
            type(edit, QStringLiteral("公安PW"));
            QTest::mouseClick(button(login, "confirmButton"), Qt::LeftButton);
            // After a wrong password the entry is empty, the login window stays up and the main
            // window stays hidden.
            emptied = edit->text().isEmpty() && login->isVisible() && !main_window.isVisible();
            type(edit, QStringLiteral(" 公安pw")); // the stored copy is trimmed, the entry is not
            // Return confirms " 公安pw", which is still wrong because the entry keeps its blank;
            // this is the second box.
            QTest::keyClick(edit, Qt::Key_Return);
            type(edit, QStringLiteral("公安pw"));
            // Enter confirms "公安pw", which matches, so the login window closes.
            QTest::keyClick(edit, Qt::Key_Enter);
        });
        LockStore store;
        QVERIFY(check_lock_at_startup(&main_window, store));
        QVERIFY(hidden_while_asking);
        QVERIFY(emptied);
        QVERIFY(main_window.isVisible());
        const QList<dialogs::Shown> shown = take_shown();
        // Two wrong tries give two identical boxes.
        QCOMPARE(shown.size(), 2);
        for (const dialogs::Shown &box : shown) {
            QCOMPARE(box.text, QStringLiteral("密码输入错误！ 重新输入..."));
            QCOMPARE(box.title, QStringLiteral("请 注 意："));
        }
    }

    // The window manager, Escape or Alt+F4 close the window without the
    // password: the main window stays hidden and the caller ends the program.
    void closing_the_login_window_refuses_the_start_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("closed by the window manager") << false;
    }

    void closing_the_login_window_refuses_the_start()
    {
        QFETCH(bool, escape);
        lock_with(QStringLiteral("pw"));
        QWidget main_window;
        modal::when_shown([escape](QWidget *login) {
            if (escape)
                QTest::keyClick(login, Qt::Key_Escape);
            else
                login->close();
        });
        LockStore store;
        // false tells the caller to end the program.
        QVERIFY(!check_lock_at_startup(&main_window, store));
        QVERIFY(!main_window.isVisible());
    }

    void locked_without_a_password_opens_on_an_empty_entry()
    {
        QVERIFY(QDir().mkpath(QFileInfo(LockStore::default_path()).path()));
        // The flag "1abc" locks, but with no MIMA line the stored password is empty, so an empty
        // entry matches it and no box appears.
        QVERIFY(test_files::write(LockStore::default_path(), "Tazzel=1abc\n"));
        QWidget main_window;
        modal::when_shown([](QWidget *login) { QTest::mouseClick(button(login, "confirmButton"), Qt::LeftButton); });
        LockStore store;
        QVERIFY(check_lock_at_startup(&main_window, store));
        QVERIFY(dialogs::shown().isEmpty());
    }

    void set_password_refuses_bad_input_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Each row is refused by the same rule new_password_accepted applies in the rules test.
        QTest::newRow("both empty") << ""
                                    << "";
        QTest::newRow("second empty") << "abc"
                                      << "";
        QTest::newRow("differ") << "abc"
                                << "abd";
    }

    void set_password_refuses_bad_input()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        LockStore store;
        SetPasswordWindow window(store);
        window.show();
        type(entry(&window, "firstEntry"), first);
        type(entry(&window, "secondEntry"), second);
        QTest::mouseClick(button(&window, "setButton"), Qt::LeftButton);
        // The window stays open with both entries as typed, and nothing is written to disk.
        QVERIFY(shown_once(take_shown(), messages::not_accepted, QStringLiteral("请 检 查：")));
        QVERIFY(window.isVisible());
        QCOMPARE(entry(&window, "firstEntry")->text(), first);
        QCOMPARE(entry(&window, "secondEntry")->text(), second);
        QVERIFY(!QFile::exists(store.path()));
    }

    // "加密", a restart that asks for it, "解密", a new "加密" that replaces it.
    void lock_unlock_and_lock_again()
    {
        LockStore store;
        modal::when_shown([](QWidget *window) {
            type(entry(window, "firstEntry"), QStringLiteral("警号 123"));
            type(entry(window, "secondEntry"), QStringLiteral("警号 123"));
            QTest::mouseClick(button(window, "setButton"), Qt::LeftButton);
        });
        // open_set_password returns once the modal window is done; the callback registered above
        // fills it in and clicks the button.
        open_set_password(store);
        QVERIFY(shown_once(take_shown(), QStringLiteral(" 加密成功！ 软件下次打开时必需输入密码。"),
                           QStringLiteral("提 示：")));
        QCOMPARE(store.value(flag_name), QStringLiteral("1"));
        QCOMPARE(store.value(password_name), QStringLiteral("警号 123"));

        // Locked: "加密" again only says so.
        open_set_password(store);
        // No callback is registered before this call because no window opens; only the notice is
        // recorded.
        QVERIFY(shown_once(take_shown(), QStringLiteral(" 软件以经加过密码了！"), QStringLiteral("提 示：")));

        QWidget main_window;
        modal::when_shown([](QWidget *login) {
            type(entry(login, "passwordEdit"), QStringLiteral("警号 123"));
            QTest::keyClick(entry(login, "passwordEdit"), Qt::Key_Return);
        });
        QVERIFY(check_lock_at_startup(&main_window, store));
        QVERIFY(dialogs::shown().isEmpty());

        // clear_lock sets the flag to 0 and keeps the password, as the next two checks show.
        clear_lock(store);
        QVERIFY(shown_once(take_shown(), QStringLiteral("软件解密成功，下次运行软件无需密码！"),
                           QStringLiteral("提 示：")));
        QCOMPARE(store.value(flag_name), QStringLiteral("0"));
        QCOMPARE(store.value(password_name), QStringLiteral("警号 123"));

        modal::when_shown([](QWidget *window) {
            type(entry(window, "firstEntry"), QStringLiteral("new"));
            type(entry(window, "secondEntry"), QStringLiteral("new"));
            // Return in the second entry confirms, just as the button does.
            QTest::keyClick(entry(window, "secondEntry"), Qt::Key_Return);
        });
        open_set_password(store);
        // The new password replaces the old one and the flag is back at 1.
        QCOMPARE(store.value(flag_name), QStringLiteral("1"));
        QCOMPARE(store.value(password_name), QStringLiteral("new"));
    }

    void clearing_an_unlocked_program_still_writes_and_reports()
    {
        LockStore store;
        // Even with no store, clear_lock writes flag 0 and reports the unlocked message.
        clear_lock(store);
        QVERIFY(shown_once(take_shown(), messages::unlocked, messages::notice_title));
        QCOMPARE(store.value(flag_name), QStringLiteral("0"));
    }

    // Whatever stands in the store's place, the start goes on: only a regular
    // file is read, and only its first 64 KB.
    void odd_store_files_let_the_window_open_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("300 MB sparse file") << "sparse";
        QTest::newRow("folder") << "folder";
    }

    void odd_store_files_let_the_window_open()
    {
        QFETCH(QString, kind);
        const QString path = LockStore::default_path();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const QByteArray name = QFile::encodeName(path);
        // zero is a link to an endless device, pipe a FIFO whose open for reading would wait for a
        // writer, sparse 300 MB of zeros, and folder a directory at the store's path.
        if (kind == u"zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == u"pipe") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"sparse") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(300LL * 1024 * 1024));
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        QWidget main_window;
        LockStore store;
        QVERIFY(check_lock_at_startup(&main_window, store));
        QVERIFY(main_window.isVisible());
        QVERIFY(dialogs::shown().isEmpty());
        // remove deletes the link, the pipe and the file; rmdir deletes the folder.
        QVERIFY(QFile::remove(path) || QDir().rmdir(path));
    }

    // A password outside GBK is kept as typed: a neighbouring emoji, or the
    // "?" that GBK would have made of it, does not open the program.
    void password_outside_gbk_counts_as_typed()
    {
        LockStore store;
        modal::when_shown([](QWidget *window) {
            // Committed in one event so the emoji stays whole.
            commit(entry(window, "firstEntry"), QStringLiteral("😀x"));
            commit(entry(window, "secondEntry"), QStringLiteral("😀x"));
            QTest::mouseClick(button(window, "setButton"), Qt::LeftButton);
        });
        open_set_password(store);
        QVERIFY(shown_once(take_shown(), messages::locked, messages::notice_title));

        QWidget main_window;
        modal::when_shown([](QWidget *login) {
            // Two wrong tries come first, each adding one box, and the right one last.
            for (const QString &wrong : {QStringLiteral("🎉x"), QStringLiteral("?x")}) {
                commit(entry(login, "passwordEdit"), wrong);
                QTest::keyClick(entry(login, "passwordEdit"), Qt::Key_Return);
            }
            commit(entry(login, "passwordEdit"), QStringLiteral("😀x"));
            QTest::keyClick(entry(login, "passwordEdit"), Qt::Key_Return);
        });
        QVERIFY(check_lock_at_startup(&main_window, store));
        QVERIFY(main_window.isVisible());
        const QList<dialogs::Shown> shown = take_shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, messages::wrong_password);
        QCOMPARE(shown[1].text, messages::wrong_password);
    }

    // A store that cannot be written: no success is claimed, and the
    // windows stay as they were so the user knows the lock is not changed.
    // A link in the store's place is never written through.
    void failed_writes_are_reported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file where the folder should be") << "blocked";
        QTest::newRow("link to an outside file") << "link";
        QTest::newRow("link to a missing file") << "dangling";
    }

    void failed_writes_are_reported()
    {
        QFETCH(QString, kind);
        QTemporaryDir other;
        const QString outside = other.filePath(QStringLiteral("outside.ini"));
        const QByteArray outside_bytes = "Tazzel=0\nMIMA=kept\n";
        // The store lives outside the config folder, so each row can set up what stands at its
        // path.
        LockStore store(other.filePath(QStringLiteral("scrivel/lock.ini")));
        if (kind == u"blocked") {
            QVERIFY(test_files::write(other.filePath(QStringLiteral("scrivel")), "not a folder"));
        } else {
            QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("scrivel"))));
            if (kind == u"link")
                QVERIFY(test_files::write(outside, outside_bytes));
            // In the dangling row outside is never written, so the link points at nothing.
            QVERIFY(QFile::link(outside, store.path()));
        }

        SetPasswordWindow window(store);
        window.show();
        type(entry(&window, "firstEntry"), QStringLiteral("pw"));
        type(entry(&window, "secondEntry"), QStringLiteral("pw"));
        QTest::mouseClick(button(&window, "setButton"), Qt::LeftButton);
        // The error box names the store's path, and the window stays open.
        QVERIFY(shown_once(take_shown(), messages::lock_not_stored(store.path()), QStringLiteral("错误：")));
        QVERIFY(window.isVisible());
        QVERIFY(messages::lock_not_stored(store.path()).contains(QStringLiteral("没有加密")));

        // clear_lock fails in the same way and reports its own error.
        clear_lock(store);
        QVERIFY(shown_once(take_shown(), messages::unlock_not_stored(store.path()), QStringLiteral("错误：")));

        // Nothing outside changed, nothing was left beside the store.
        if (kind == u"link")
            QCOMPARE(test_files::read(outside), outside_bytes);
        else
            QVERIFY(!QFileInfo::exists(outside));
        // For the link rows the link itself is still there and is the only entry in the folder, so
        // no temporary file was left behind.
        if (kind != u"blocked") {
            QVERIFY(QFileInfo(store.path()).isSymLink());
            QCOMPARE(QDir(other.filePath(QStringLiteral("scrivel")))
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                         .size(),
                     1);
        }
    }
};

QTEST_MAIN(TestLockWindows)
#include "test_lock_windows.moc"
