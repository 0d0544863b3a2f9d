// The lock's rules and its store, without a window.
#include "lock/lock_store.h"
#include "lock/password_check.h"
#include "platform/gbk.h"

#include "tests/support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace lock;

class TestLockRules : public QObject
{
    Q_OBJECT

private:
    // Config folder for the run; XDG_CONFIG_HOME points at it, so the store's default path is
    // scrivel/lock.ini beneath it.
    QTemporaryDir config_;

    QString store_file() const { return config_.filePath(QStringLiteral("scrivel/lock.ini")); }

private slots:
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }

    // Each test starts without a store file.
    void init() { QFile::remove(store_file()); }

    void flag_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("locked");
        // Only a leading ASCII '1' locks: "10" and "1x" lock.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("10") << "10" << true;
        QTest::newRow("1 and text") << "1x" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("01") << "01" << false;
        // A leading blank, a full-width digit, "01" and an empty flag leave the program unlocked.
        QTest::newRow("blank first") << " 1" << false;
        QTest::newRow("full-width one") << "１" << false;
        QTest::newRow("empty") << "" << false;
    }

    void flag()
    {
        QFETCH(QString, flag);
        QFETCH(bool, locked);
        QCOMPARE(is_locked(flag), locked);
    }

    void login_compare_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        QTest::newRow("same") << "abc123"
                              << "abc123" << true;
        QTest::newRow("case counts") << "Abc"
                                     << "abc" << false;
        // Only the stored password is trimmed: "  abc " matches a typed "abc", but a typed " abc"
        // does not match a stored " abc", because the stored copy loses its blank.
        QTest::newRow("stored blanks trimmed") << "  abc "
                                               << "abc" << true;
        QTest::newRow("typed blanks kept") << " abc"
                                           << " abc" << false;
        QTest::newRow("inner blank kept") << "a b"
                                          << "a b" << true;
        QTest::newRow("full-width blanks trimmed") << "　密码　"
                                                   << "密码" << true;
        QTest::newRow("tab is no blank") << "abc\t"
                                         << "abc" << false;
        // One CR and one LF are removed from the stored value, each where it first occurs:
        // "a\r\nb\r\nc" becomes "ab\r\nc".
        QTest::newRow("CR LF removed") << "ab\r\ncd"
                                       << "abcd" << true;
        QTest::newRow("only the first CR and LF") << "a\r\nb\r\nc"
                                                  << "ab\r\nc" << true;
        // The CR and LF need not be adjacent or in order, so "a\n\rb" becomes "ab".
        QTest::newRow("LF before CR") << "a\n\rb"
                                      << "ab" << true;
        // Removal comes before the trim: "abc \r\n" becomes "abc " and then "abc".
        QTest::newRow("trailing CR LF then trim") << "abc \r\n"
                                                  << "abc" << true;
        QTest::newRow("chinese") << "公安局2026"
                                 << "公安局2026" << true;
        QTest::newRow("chinese differs") << "公安局"
                                         << "公安厅" << false;
        // An empty entry matches a stored password that is missing or made only of blanks,
        // including full-width ones, but not a real one.
        QTest::newRow("empty entry, missing password") << ""
                                                       << "" << true;
        QTest::newRow("empty entry, blank password") << " 　 "
                                                     << "" << true;
        QTest::newRow("empty entry, real password") << "x"
                                                    << "" << false;
        // Text outside GBK is compared as it is: "😀x" matches itself, but not another emoji or the
        // "?x" a GBK conversion would make of it.
        QTest::newRow("outside GBK") << "😀x"
                                     << "😀x" << true;
        QTest::newRow("another emoji") << "😀x"
                                       << "🎉x" << false;
        QTest::newRow("what GBK makes of it") << "😀x"
                                              << "?x" << false;
        QTest::newRow("emoji for a question mark") << "?x"
                                                   << "😀x" << false;
        QTest::newRow("rare ideograph") << "𠮷䶮"
                                        << "𠮷䶮" << true;
    }

    void login_compare()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        QCOMPARE(password_matches(typed, stored), match);
    }

    void new_password_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("accepted");
        // The second entry must equal the first and neither may be empty; a lone blank is an
        // accepted password.
        QTest::newRow("same") << "pw"
                              << "pw" << true;
        QTest::newRow("same chinese") << "密码"
                                      << "密码" << true;
        QTest::newRow("blank only is a password") << " "
                                                  << " " << true;
        QTest::newRow("differ") << "pw"
                                << "pW" << false;
        QTest::newRow("trailing blank differs") << "pw"
                                                << "pw " << false;
        // Two empty entries are equal but still refused.
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("second empty") << "pw"
                                      << "" << false;
    }

    void new_password()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, accepted);
        QCOMPARE(new_password_accepted(first, second), accepted);
    }

    void store_follows_xdg_config_home()
    {
        // A default store's path and default_path agree, and both follow XDG_CONFIG_HOME.
        QCOMPARE(LockStore().path(), store_file());
        QCOMPARE(LockStore::default_path(), store_file());
    }

    void missing_store_reads_empty()
    {
        LockStore store;
        // A missing file gives empty strings for both names, not an error.
        QCOMPARE(store.value(flag_name), QString());
        QCOMPARE(store.value(password_name), QString());
    }

    void round_trip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "abc";
        // Rows carry what a settings writer could treat specially (backslashes, CR LF, '=', ';',
        // '#') and text outside GBK, and each must read back unchanged.
        QTest::newRow("blanks kept as typed") << "  a b  ";
        QTest::newRow("chinese") << "公安局　密码";
        QTest::newRow("backslashes") << "a\\b\\\\c\\n";
        QTest::newRow("CR LF") << "a\r\nb";
        QTest::newRow("equals and semicolon") << "=;#x=y";
        QTest::newRow("outside GBK") << "😀x 𠮷";
    }

    void round_trip()
    {
        QFETCH(QString, password);
        LockStore store;
        QVERIFY(store.set_values(QStringLiteral("1"), password).ok());
        // New LockStore objects read the file again, so the values come from disk and not from the
        // object that wrote them.
        QCOMPARE(LockStore().value(password_name), password);
        QCOMPARE(LockStore().value(flag_name), QStringLiteral("1"));
    }

    void file_is_private_gbk_and_one_value_a_line()
    {
        LockStore store;
        QVERIFY(store.set_values(QStringLiteral("1"), QStringLiteral("公安")).ok());
        struct stat st
        {};
        QCOMPARE(::stat(QFile::encodeName(store_file()).constData(), &st), 0);
        // The store file is readable and writable by its owner only, and its folder gives group
        // and others no access.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(config_.filePath(QStringLiteral("scrivel"))).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0077, 0u);
        const QByteArray bytes = test_files::read(store_file());
        // The newlines on both sides show that each value sits on a line of its own; the
        // password's bytes are its GBK encoding.
        QVERIFY(bytes.contains("\nTazzel=1\n"));
        QVERIFY(bytes.contains("\nMIMA=" + gbk::encode(QStringLiteral("公安")) + '\n'));
        // Nothing left behind by the replacement.
        QCOMPARE(QDir(config_.filePath(QStringLiteral("scrivel"))).entryList(QDir::Files).size(), 1);
    }

    void clearing_the_flag_keeps_the_password()
    {
        LockStore store;
        QVERIFY(store.set_values(QStringLiteral("1"), QStringLiteral("old")).ok());
        // set_value changes one name and leaves the other as it was.
        QVERIFY(store.set_value(flag_name, QStringLiteral("0")).ok());
        QCOMPARE(store.value(flag_name), QStringLiteral("0"));
        QCOMPARE(store.value(password_name), QStringLiteral("old"));
        QVERIFY(store.set_value(password_name, QStringLiteral("new")).ok());
        QCOMPARE(store.value(flag_name), QStringLiteral("0"));
        QCOMPARE(store.value(password_name), QStringLiteral("new"));
    }

    void hand_edited_store_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("password");
        // Names match in any case and CR LF lines are read without the CR becoming part of a
        // value.
        QTest::newRow("gbk, CR LF lines, names in any case")
            << QByteArray("tazzel=10\r\nmima=" + gbk::encode(QStringLiteral("密码")) + "\r\n") << "10"
            << "密码";
        // UTF-8 bytes are read as Chinese too, and a trailing blank stays in the value.
        QTest::newRow("utf-8 from an editor") << QByteArray("Tazzel=1\nMIMA=密码 \n") << "1"
                                              << "密码 ";
        // A backslash that starts no known escape stays as it is.
        QTest::newRow("lone backslash stays") << QByteArray("MIMA=a\\b\n") << ""
                                              << "a\\b";
        // Lines starting with ';' or '#' and lines without '=' are skipped, so only the last MIMA
        // line counts.
        QTest::newRow("comments and junk skipped") << QByteArray("; MIMA=no\n# Tazzel=1\njunk\nMIMA=yes\n") << ""
                                                   << "yes";
        // A last line without a newline still counts.
        QTest::newRow("no flag line") << QByteArray("MIMA=x") << ""
                                      << "x";
    }

    void hand_edited_store()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, flag);
        QFETCH(QString, password);
        QVERIFY(QDir().mkpath(config_.filePath(QStringLiteral("scrivel"))));
        QVERIFY(test_files::write(store_file(), file));
        LockStore store;
        QCOMPARE(store.value(flag_name), flag);
        QCOMPARE(store.value(password_name), password);
    }

    // GBK text is stored byte for byte as before, so a store written by an
    // earlier version opens with the same password; text outside GBK is
    // stored as GB18030 and read back as it was typed.
    void passwords_are_stored_as_gb18030()
    {
        QVERIFY(QDir().mkpath(config_.filePath(QStringLiteral("scrivel"))));
        // A store in the older form, GBK with CR LF, must still match the password typed the same
        // way.
        const QByteArray old_store = "Tazzel=1\r\nMIMA=" + gbk::encode(QStringLiteral("公安局　2026")) + "\r\n";
        QVERIFY(test_files::write(store_file(), old_store));
        QVERIFY(password_matches(QStringLiteral("公安局　2026"), LockStore().value(password_name)));

        QVERIFY(LockStore().set_values(QStringLiteral("1"), QStringLiteral("😀x")).ok());
        const QByteArray bytes = test_files::read(store_file());
        QVERIFY(bytes.contains("\nMIMA=\x94\x39\xFC\x36x\n")); // U+1F600 in GB18030
        // With no '?' anywhere, nothing of the emoji was lost in conversion.
        QVERIFY(!bytes.contains('?'));
        const QString stored = LockStore().value(password_name);
        QCOMPARE(stored, QStringLiteral("😀x"));
        QVERIFY(!password_matches(QStringLiteral("🎉x"), stored));
    }

    // Only the whole lines of the first 64 KB of a long store count.
    void long_store_is_read_from_its_start()
    {
        QVERIFY(QDir().mkpath(config_.filePath(QStringLiteral("scrivel"))));
        // The first two lines take 17 bytes; the third starts there and runs past 70000 bytes,
        // beyond 64 KB (65536), so it is cut while the first two are read whole.
        QVERIFY(test_files::write(store_file(), "Tazzel=1\nMIMA=pw\nMIMA2=" + QByteArray(70000, 'a') + "\n"));
        QFile file(store_file());
        // Growing the file to 300 MB shows that the reader stops at its limit and does not load
        // the whole file.
        QVERIFY(file.resize(300LL * 1024 * 1024)); // sparse: zeros after the text
        LockStore store;
        QCOMPARE(store.value(flag_name), QStringLiteral("1"));
        QCOMPARE(store.value(password_name), QStringLiteral("pw"));
        QCOMPARE(store.value(QStringLiteral("MIMA2")), QString()); // its line is cut
    }

    void write_fails_when_the_folder_cannot_be_made()
    {
        // A file where the folder should be: fails for root too.
        QTemporaryDir other;
        // A regular file named scrivel stands where the folder must be made, so set_values fails.
        QVERIFY(test_files::write(other.filePath(QStringLiteral("scrivel")), "not a folder"));
        LockStore store(other.filePath(QStringLiteral("scrivel/lock.ini")));
        const Status result = store.set_values(QStringLiteral("1"), QStringLiteral("pw"));
        QVERIFY(!result.ok());
        QVERIFY(!result.reason().isEmpty());
        // Reading after the failed write still gives an empty flag; nothing was stored.
        QCOMPARE(store.value(flag_name), QString());
    }
};

QTEST_GUILESS_MAIN(TestLockRules)
#include "test_lock_rules.moc"
