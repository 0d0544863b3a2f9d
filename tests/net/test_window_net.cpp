// The network commands as the user reaches them: the FTP panel's boxes, the
// menu items, and the status text that carries the result.
#include "app/main_window.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"
#include "tests/net/net_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QtTest>

class TestWindowNet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void panel_boxes();
    void upload_and_download_from_the_menu();
    void update_from_the_menu();

private:
    // Looks a line edit up by object name among the window's children. findChild gives null when
    // no child matches, so panel_boxes checks the pointer before using it, while the other tests
    // rely on the name being right.
    QLineEdit *box(MainWindow &w, const char *name) { return w.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // Lives as long as the test object, so whatever it sets up spans all three tests.
    test_files::ScopedProgramDir program_;
};

void TestWindowNet::initTestCase()
{
    // Both servers are required before anything else, since the upload, download and update tests
    // all talk to them.
    REQUIRE_SERVER(net_servers::ftp_port, "FTP");
    REQUIRE_SERVER(net_servers::http_port, "HTTP");
    init_resources();
    // Dialogs stay scripted for the whole case and are switched back in cleanupTestCase. The tests
    // queue the paths a dialog would return and read shown() instead of waiting on a user.
    dialogs::set_scripted(true);
}

void TestWindowNet::cleanupTestCase()
{
    dialogs::set_scripted(false);
    // The update test sets this variable, so it is removed here and does not outlive the case.
    qunsetenv("SCRIVEL_SITE_URL");
}

// Plain-text password, the two greys, a name for screen readers, and
// contents that stay while the panel is hidden.
void TestWindowNet::panel_boxes()
{
    MainWindow w;
    struct Box
    {
        const char *name;
        const char *label;
        QColor colour;
    };
    // The address and file-name boxes expect one grey and the account and password boxes a darker
    // one. Each colour is compared with the Base role of that edit's palette.
    const Box boxes[] = {{"ftpAddressEdit", "FTP_IP地址", QColor(0xEC, 0xEC, 0xEC)},
                         {"ftpFileNameEdit", "文件名", QColor(0xEC, 0xEC, 0xEC)},
                         {"ftpAccountEdit", "FTP帐号", QColor(0xC0, 0xC0, 0xC0)},
                         {"ftpPasswordEdit", "FTP密码", QColor(0xC0, 0xC0, 0xC0)}};
    w.show();
    QVERIFY(test_support::trigger(w, "actionFtpSettings"));
    for (const Box &b : boxes) {
        QLineEdit *edit = box(w, b.name);
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QCOMPARE(edit->accessibleName(), QString::fromUtf8(b.label));
        QCOMPARE(edit->palette().color(QPalette::Base), b.colour);
        // Every box gets the same text, so the check after the panel is toggled can tell whether
        // each box kept it.
        edit->setText(QStringLiteral("typed"));
    }
    // Triggered twice: the first call hides the panel opened above and the second shows it again,
    // so the typed contents must survive a hide.
    QVERIFY(test_support::trigger(w, "actionFtpSettings"));
    QVERIFY(test_support::trigger(w, "actionFtpSettings"));
    for (const Box &b : boxes)
        QCOMPARE(box(w, b.name)->text(), QStringLiteral("typed"));
}

void TestWindowNet::upload_and_download_from_the_menu()
{
    const QString source = paths::in_program_dir(QStringLiteral("source.ini"));
    QVERIFY(test_files::write(source, "[set]\r\nnum1=x\r\n"));
    const QString stored = net_servers::ftp_root + QStringLiteral("/scrivel/wwwroot/menu.ini");
    // Removed first, so the content check below proves this upload wrote the file. With account
    // scrivel and file name menu, the upload is expected at ftp_root/scrivel/wwwroot/menu.ini.
    QFile::remove(stored);

    MainWindow w;
    box(w, "ftpAddressEdit")->setText(QStringLiteral("127.0.0.1"));
    box(w, "ftpAccountEdit")->setText(QStringLiteral("scrivel"));
    box(w, "ftpPasswordEdit")->setText(QStringLiteral("scrivel"));
    box(w, "ftpFileNameEdit")->setText(QStringLiteral("menu"));

    // The queued path is the file to upload, and ftp_work must equal it once the upload has run.
    dialogs::queue_path(source);
    QVERIFY(test_support::trigger(w, "actionFtpUpload"));
    QCOMPARE(w.values().status_text, QStringLiteral("笔录模板文件.ini上传FTP服务器成功."));
    QCOMPARE(w.values().ftp_work, source);
    QCOMPARE(test_files::read(stored), QByteArray("[set]\r\nnum1=x\r\n"));

    // The download reuses the boxes' settings and must land in the BL folder as the typed file
    // name plus .ini.
    QVERIFY(test_support::trigger(w, "actionFtpDownload"));
    QCOMPARE(w.values().status_text, QStringLiteral("笔录模板.ini文件下载到 笔录软件的BL目录成功."));
    QCOMPARE(test_files::read(paths::in_bl(QStringLiteral("menu.ini"))), QByteArray("[set]\r\nnum1=x\r\n"));

    // With a wrong password the download reports the account error only in the status text.
    // shown() staying empty proves that no message box was raised for it.
    box(w, "ftpPasswordEdit")->setText(QStringLiteral("wrong"));
    QVERIFY(test_support::trigger(w, "actionFtpDownload"));
    QCOMPARE(w.values().status_text, QStringLiteral("服务器帐号密码不对.."));
    QVERIFY(dialogs::shown().isEmpty());
    // Removing the uploaded file is itself checked, so an upload that never happened would fail
    // here too.
    QVERIFY(QFile::remove(stored));
}

void TestWindowNet::update_from_the_menu()
{
    const QString site = net_servers::http + QStringLiteral("/new/");
    // Set before the window is built. The update message must quote this same address.
    qputenv("SCRIVEL_SITE_URL", site.toUtf8());
    MainWindow w;
    // Cleared after construction, so only dialogs raised by the update check are counted; exactly
    // one is expected.
    dialogs::clear_shown();
    QVERIFY(test_support::trigger(w, "actionCheckUpdate"));
    QCOMPARE(dialogs::shown().size(), 1);
    QCOMPARE(dialogs::shown()[0].text,
             QStringLiteral("软件有新版本！ 请到 ") + site + QStringLiteral(" 下载新版本使用。。。"));
    QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提 示："));
}

QTEST_MAIN(TestWindowNet)
#include "test_window_net.moc"
